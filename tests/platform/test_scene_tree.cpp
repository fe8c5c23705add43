// The scene tree's contract: lifetime and handles, names and paths, groups,
// deferred work, signals, processing under pause, input phases, draw order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/random.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

using namespace plat;

namespace {

// A node that logs its callbacks into a shared journal.
struct Probe : Node {
  // The journal is optional: without one the callbacks still count steps and frames but write
  // nothing.
  explicit Probe(std::string n, std::vector<std::string>* log = nullptr) : Node(std::move(n)), log_(log) {}
  void physics_process(double) override { note("step"); ++steps; }
  void process(double) override { note("frame"); ++frames; }
  void input(InputEvent& e) override {
    note("input");
    if (consume_input) e.handled = true;
  }
  void unhandled_input(InputEvent&) override { note("unhandled"); }
  void on_enter_tree() override { note("enter"); }
  void on_ready() override { note("ready"); }
  void on_exit_tree() override { note("exit"); }
  // The name is read when the callback runs, so a probe renamed to stay unique among its siblings
  // logs under its final name.
  void note(const std::string& what) {
    if (log_) log_->push_back(name() + ":" + what);
  }
  // Borrowed, not owned. It must outlive the node, because leaving the tree writes an exit line,
  // and that can happen as late as the tree's own destruction.
  std::vector<std::string>* log_;
  int steps = 0;
  int frames = 0;
  bool consume_input = false;
};

// A step followed by a frame, the order the tests rely on: nodes queued for deletion during the
// step are freed by the frame.
void run_frame(SceneTree& tree) {
  tree.physics_step();
  tree.process_frame(kPhysicsDelta);
}

}  // namespace

// --- Lifetime and handles ---------------------------------------------------

TEST(SceneTreeLifetime, HandleAnswersGoneAfterQueueFreeAtEndOfFrame) {
  SceneTree tree;
  auto* n = tree.root()->make_child<Node2D>("Ship");
  NodeRef<Node2D> ref(n);
  EXPECT_FALSE(Node::any_queued_for_deletion());
  n->queue_free();
  // Queuing twice must count once. Were the second call counted as well, any_queued_for_deletion
  // would still answer true after the single free below.
  n->queue_free();
  EXPECT_TRUE(n->is_queued_for_deletion());
  EXPECT_TRUE(Node::any_queued_for_deletion());
  EXPECT_EQ(ref.get(), n) << "queue_free frees at the end of the frame, not now";
  tree.physics_step();
  EXPECT_TRUE(ref) << "the step does not free";
  tree.process_frame(kPhysicsDelta);
  EXPECT_FALSE(ref);
  EXPECT_EQ(tree.root()->find_child("Ship"), nullptr);
  EXPECT_FALSE(Node::any_queued_for_deletion());

  // Queued, then freed with its parent before the end of the frame.
  auto* parent = tree.root()->make_child<Node>("Parent");
  // Kid is queued but its parent is destroyed first, so the record of waiting nodes has to be
  // cleared on this path too and not only by the end of the frame.
  parent->make_child<Node>("Kid")->queue_free();
  EXPECT_TRUE(Node::any_queued_for_deletion());
  Node::destroy(parent);
  EXPECT_FALSE(Node::any_queued_for_deletion());
}

TEST(SceneTreeLifetime, DestroyFreesSubtreeNowAndIdsAreNeverReused) {
  SceneTree tree;
  auto* parent = tree.root()->make_child<Node>("Parent");
  auto* kid = parent->make_child<Node>("Kid");
  const NodeId parent_id = parent->id(), kid_id = kid->id();
  Node::destroy(parent);
  EXPECT_FALSE(node_alive(parent_id));
  EXPECT_FALSE(node_alive(kid_id));
  auto* fresh = tree.root()->make_child<Node>("Parent");
  // Ids only grow, so a new node cannot land on an old id even when it takes the same name and
  // place. This is what lets a stale handle answer null instead of pointing at a stranger.
  EXPECT_GT(fresh->id(), kid_id);
  EXPECT_NE(fresh->id(), parent_id);
  EXPECT_FALSE(node_alive(parent_id)) << "an old handle must not see the new node";
}

TEST(SceneTreeLifetime, HandlesStayRightAcrossManyThousandNodesMadeAndFreed) {
  // Enough nodes to fill and empty several pages of the id registry, with a
  // few survivors scattered among them.
  std::vector<std::unique_ptr<Node>> kept;
  std::vector<NodeRef<Node>> kept_refs, freed;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<Node>> batch;
    for (int i = 0; i < 5000; ++i) batch.push_back(std::make_unique<Node>("N"));
    for (int i = 0; i < 5000; ++i) {
      auto& node = batch[static_cast<std::size_t>(i)];
      // Indexes 0, 997, 1994, 2991, 3988 and 4985 survive, six in each round and 18 in all; the
      // other 14982 nodes are freed. Survivors move to kept so that they outlive the batch.
      if (i % 997 == 0) {
        kept_refs.emplace_back(node.get());
        kept.push_back(std::move(node));
      } else {
        // The handle is taken while the node is still alive, then the node goes. A handle does not
        // own its node, so holding one in freed keeps nothing alive.
        freed.emplace_back(node.get());
        node.reset();
      }
    }
  }
  for (const auto& ref : kept_refs) EXPECT_NE(ref.get(), nullptr);
  for (const auto& ref : freed) ASSERT_EQ(ref.get(), nullptr);
  EXPECT_EQ(node_from_id(0), nullptr);
  EXPECT_EQ(node_from_id(~NodeId{0}), nullptr) << "an id never handed out";
  Node later("Later");
  EXPECT_EQ(node_from_id(later.id()), &later);
}

TEST(SceneTreeLifetime, EnterReadyExitOrder) {
  std::vector<std::string> log;
  SceneTree tree;
  auto a = std::make_unique<Probe>("A", &log);
  // B joins A while A is still outside the tree, so nothing is logged yet. Adding A then enters
  // the parent first but readies the child first, which means a node's on_ready can count on its
  // children being ready.
  a->make_child<Probe>("B", &log);
  Node* raw = tree.root()->add_child(std::move(a));
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "B:enter", "B:ready", "A:ready"}));
  log.clear();
  Node::destroy(raw);
  EXPECT_EQ(log, (std::vector<std::string>{"B:exit", "A:exit"}));
}

namespace {

// root / Parent / {Before, Leaving / Kid, After}, each node's tree_exiting
// counted by name.
struct ExitFixture {
  // Declared before the maps, so by default it would be destroyed after them while its exit
  // handlers still write into exits. The explicit reset in the destructor reverses that order.
  std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
  std::map<std::string, int> exits;
  std::map<std::string, NodeId> ids;

  ExitFixture() {
    Node* parent = tree->root()->make_child<Node>("Parent");
    for (const char* name : {"Before", "Leaving", "After"}) parent->make_child<Node>(name);
    parent->find_child("Leaving")->make_child<Node>("Kid");
    for (const char* name : {"Parent", "Before", "Leaving", "Kid", "After"}) {
      // Found by walking the tree, as this name has no id yet; once the id is stored on the next
      // line, later lookups go through it.
      Node* n = node(name);
      ids[name] = n->id();
      n->tree_exiting.connect_untargeted([this, name] { ++exits[name]; });
    }
  }
  ~ExitFixture() { tree.reset(); }  // its exits still count into the maps
  // Lookup by stored id works for a node that is out of the tree, answers null for a freed one,
  // and does not touch the tree pointer. That last point matters while the tree itself is being
  // destroyed. The walk below serves only the constructor, before the ids are known.
  Node* node(const std::string& name) const {
    if (auto it = ids.find(name); it != ids.end()) return node_from_id(it->second);
    Node* parent = tree->root()->find_child("Parent");
    return name == "Parent" ? parent : parent->find_descendant(name);
  }
  bool alive(const std::string& name) const { return node_alive(ids.at(name)); }
};

}  // namespace

// Runs eight pairs of watched and freed nodes through three ways of leaving, 24 cases, each on a
// fresh fixture. A handler may free the node being removed, its parent, a sibling or a child, and
// the removal already under way must still finish with each node leaving once.
TEST(SceneTreeLifetime, ExitHandlersMayFreeTheLeavingNodeItsParentOrSiblings) {
  enum class Removal { Destroy, RemoveChild, EndOfTree };
  struct Row {
    const char* watched;  // whose tree_exiting handler frees
    const char* freed;
    // False where the handler frees Leaving itself or its Parent, since no node is left to hand
    // back; true where only a sibling or the child goes.
    bool kept_by_remove_child;  // remove_child still hands Leaving back
  };
  const Row rows[] = {
      {"Leaving", "Leaving", false},
      {"Leaving", "Parent", false},
      {"Leaving", "Before", true},
      {"Leaving", "After", true},
      {"Leaving", "Kid", true},
      {"Kid", "Leaving", false},
      {"Kid", "Parent", false},
      {"Kid", "Before", true},
  };
  for (Removal how : {Removal::Destroy, Removal::RemoveChild, Removal::EndOfTree}) {
    for (const Row& row : rows) {
      const char* removal = how == Removal::Destroy       ? "destroy"
                            : how == Removal::RemoveChild ? "remove_child"
                                                          : "tree end";
      const std::string label = std::string(row.watched) + " frees " + row.freed + " during " + removal;
      ExitFixture f;
      const std::string freed = row.freed;
      // Connected after the fixture's counting handler. The node to free is looked up again when
      // the signal fires, so one that is already gone yields null and is not destroyed twice.
      f.node(row.watched)->tree_exiting.connect_untargeted([&f, freed] {
        if (Node* n = f.node(freed)) Node::destroy(n);
      });
      Node* leaving = f.node("Leaving");
      std::unique_ptr<Node> kept;
      switch (how) {
        case Removal::Destroy: Node::destroy(leaving); break;
        case Removal::RemoveChild: kept = f.node("Parent")->remove_child(leaving); break;
        case Removal::EndOfTree: f.tree.reset(); break;
      }
      EXPECT_FALSE(f.alive(freed)) << label;
      EXPECT_FALSE(Node::any_queued_for_deletion()) << label << ": every node waiting to be freed is gone";
      // The map holds only names that left, so nodes untouched by this case are not expected here.
      // A count of 2 would mean that the nested destroy and the outer removal both announced the
      // same exit.
      for (const auto& [name, count] : f.exits) EXPECT_EQ(count, 1) << label << ": " << name << " left once";
      if (how == Removal::RemoveChild) {
        EXPECT_EQ(kept != nullptr, row.kept_by_remove_child) << label;
        if (kept) {
          EXPECT_FALSE(kept->is_inside_tree()) << label;
        }
      }
      if (how != Removal::EndOfTree) {
        EXPECT_EQ(f.exits.count("Leaving"), 1u) << label;
        // Parent is null in the rows whose handler freed it, and then there is no child list left
        // to look in.
        if (Node* parent = f.node("Parent")) {
          EXPECT_EQ(parent->find_child("Leaving"), nullptr) << label;
        }
      }
    }
  }
}

TEST(SceneTreeLifetime, ALeavingNodeCannotBeTakenOutFromUnderItsOwnExit) {
  // A handler that removes the leaving node (or its parent) and drops what it got
  // back would free the node in the middle of its exit: that removal is refused.
  for (const char* taken : {"Leaving", "Parent"}) {
    ExitFixture f;
    // Starts false, so the test also fails if the handler never runs.
    bool refused = false;
    const std::string name = taken;
    f.node("Leaving")->tree_exiting.connect_untargeted([&f, &refused, name] {
      Node* n = f.node(name);
      // A null result is the refusal. For Parent the call goes to the tree's root, which shows
      // that the ban covers an ancestor of the leaving node and not just the node itself.
      refused = n->parent()->remove_child(n) == nullptr;
    });
    Node::destroy(f.node("Leaving"));
    EXPECT_TRUE(refused) << taken;
    EXPECT_FALSE(f.alive("Leaving")) << taken;
    EXPECT_EQ(f.exits["Leaving"], 1) << taken;
  }
}

// --- Names and paths ------------------------------------------------------------

TEST(SceneTreeNames, SiblingNamesMadeUniqueTheSameWayEveryTime) {
  SceneTree tree;
  Node* root = tree.root();
  EXPECT_EQ(root->make_child<Node>("Shard")->name(), "Shard");
  EXPECT_EQ(root->make_child<Node>("Shard")->name(), "Shard2");
  EXPECT_EQ(root->make_child<Node>("Shard")->name(), "Shard3");
  // Leaves Shard and Shard3 in place. The next Shard fills the gap at 2 rather than continuing at
  // 4, so a name depends on the siblings alive now and not on how many came before.
  Node::destroy(root->find_child("Shard2"));
  EXPECT_EQ(root->make_child<Node>("Shard")->name(), "Shard2") << "first free number from 2";
  Node* other = root->make_child<Node>("Other");
  // Renaming goes through the same rule as adding: Shard, Shard2 and Shard3 are taken, so the
  // result is Shard4.
  other->set_name("Shard");
  EXPECT_EQ(other->name(), "Shard4");
}

TEST(SceneTreeNames, PathsAddAfterAndReparent) {
  SceneTree tree;
  Node* hud = tree.root()->make_child<Node>("HUD");
  Node* panel = hud->make_child<Node>("UpgradePanel");
  panel->make_child<Node>("UpgradeTitle");
  Node* first = hud->make_child<Node>("First");
  Node* last = hud->make_child<Node>("Last");
  static std::vector<std::string> log;  // outlives the tree, which logs exits as it goes
  // Paths leave out the root and carry no leading slash. In a lookup, a leading slash starts at
  // the root and a double dot climbs to the parent, as the next checks use.
  EXPECT_EQ(tree.root()->get_node("HUD/UpgradePanel/UpgradeTitle")->path(), "HUD/UpgradePanel/UpgradeTitle");
  EXPECT_EQ(panel->get_node("../First"), first);
  EXPECT_EQ(panel->get_node("/HUD/Last"), last);
  // A missing part in the middle ends the lookup with null, even though a node with the last name
  // exists elsewhere.
  EXPECT_EQ(tree.root()->get_node("HUD/Missing/UpgradeTitle"), nullptr);

  Node* mid = hud->add_child_after(first, std::make_unique<Node>("Mid"));
  EXPECT_EQ(mid->index_in_parent(), first->index_in_parent() + 1);

  // The log is static and keeps the exit line from an earlier run of this test in the same
  // process, so it must be emptied first.
  log.clear();
  auto* p = panel->make_child<Probe>("Mover", &log);
  NodeRef<Probe> ref(p);
  p->reparent(last);
  EXPECT_TRUE(ref) << "reparent keeps the node alive";
  EXPECT_EQ(p->path(), "HUD/Last/Mover");
  // Reparenting passes through exit and enter but does not call on_ready again. Setup that must
  // happen once belongs in on_ready; anything tied to the place in the tree belongs in the enter
  // and exit pair.
  EXPECT_EQ(log, (std::vector<std::string>{"Mover:enter", "Mover:ready", "Mover:exit", "Mover:enter"}));
}

// --- Groups and tags ----------------------------------------------------------------

TEST(SceneTreeGroups, LiveMembersInTreeOrder) {
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("A");
  Node* b = tree.root()->make_child<Node>("B");
  Node* a1 = a->make_child<Node>("A1");
  // Joined in the order B, A1, A, deliberately unlike the tree order A, A1, B, so a plain list of
  // joiners would fail the next check.
  for (Node* n : {b, a1, a}) n->add_to_group("world_speed_scaled");
  EXPECT_EQ(tree.group_members("world_speed_scaled"), (std::vector<Node*>{a, a1, b}));
  a1->queue_free();
  EXPECT_EQ(tree.group_members("world_speed_scaled"), (std::vector<Node*>{a, b}))
      << "a node queued for deletion is no longer a live member";
  tree.process_frame(kPhysicsDelta);
  b->remove_from_group("world_speed_scaled");
  EXPECT_EQ(tree.group_members("world_speed_scaled"), (std::vector<Node*>{a}));
}

namespace {

// What the group index must answer: a walk of the whole tree in order.
void walk_group(Node* node, std::string_view group, std::vector<Node*>& out) {
  if (node->is_in_group(group) && !node->is_queued_for_deletion()) out.push_back(node);
  for (const auto& c : node->children()) walk_group(c.get(), group, out);
}

}  // namespace

TEST(SceneTreeGroups, IndexFollowsNodesInAndOutOfTheTree) {
  SceneTree tree;
  Node* world = tree.root()->make_child<Node>("World");
  Node* a = world->make_child<Node>("A");
  Node* b = world->make_child<Node>("B");
  a->add_to_group("g");
  b->add_to_group("g");
  EXPECT_EQ(tree.group_join_count("g"), 2u);

  // Joined outside the tree: found only once it enters, and then counted.
  auto loose = std::make_unique<Node>("Loose");
  // The group is kept on the node itself while it is outside, and the tree takes it up on entry.
  // Here that raises the join count from 2 to 3.
  loose->add_to_group("g");
  Node* l = loose.get();
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{a, b}));
  world->add_child_after(a, std::move(loose));
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{a, l, b})) << "in tree order, not join order";
  EXPECT_EQ(tree.group_join_count("g"), 3u);

  world->move_child(b, 0);
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{b, a, l})) << "a move among siblings reorders";
  // Now World holds A and Loose, and B sits under Loose, giving A, Loose, B.
  b->reparent(l);
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{a, l, b})) << "a reparented node re-enters under its parent";

  // Out of the tree, the group no longer sees it; back in, it does.
  std::unique_ptr<Node> taken = world->remove_child(a);
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{l, b}));
  EXPECT_EQ(tree.first_in_group("g"), l);
  // Comes back as the last child of World, after Loose and its child B, so A moves from first to
  // last.
  world->add_child(std::move(taken));
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{l, b, a}));

  Node::destroy(l);  // frees b with it
  EXPECT_EQ(tree.group_members("g"), (std::vector<Node*>{a}));
  a->remove_from_group("g");
  EXPECT_TRUE(tree.group_members("g").empty());
  EXPECT_EQ(tree.first_in_group("g"), nullptr);
  // Asking about a group nobody joined gives plain empty answers rather than an error.
  EXPECT_FALSE(tree.has_group("never"));
  EXPECT_EQ(tree.group_join_count("never"), 0u);
}

// Makes 2000 random edits and after each one compares the group index with a full walk. The walk
// is slow but plainly right, so a mismatch points at an edit that failed to refresh the index.
TEST(SceneTreeGroups, IndexAnswersAsAWalkOfTheTreeThroughAnyEdits) {
  SceneTree tree;
  // The fixed seed repeats the same edits on each run, so the edit number in a failure message is
  // enough to find it again.
  Rng rng(7);
  // Handles rather than pointers, because edits free nodes while their entries stay in the list; a
  // dead entry answers null and pick tries again.
  std::vector<NodeRef<Node>> nodes{NodeRef<Node>(tree.root())};
  std::vector<std::unique_ptr<Node>> outside;
  const char* groups[] = {"g", "h"};
  auto pick = [&]() -> Node* {  // a node inside the tree
    // The list fills with dead and removed nodes over time, so the search is cut off after eight
    // tries and falls back to the root, which stays in the tree throughout.
    for (int tries = 0; tries < 8; ++tries) {
      Node* n = nodes[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(nodes.size()) - 1))].get();
      if (n && n->is_inside_tree()) return n;
    }
    return tree.root();
  };
  for (int i = 0; i < 2000; ++i) {
    Node* n = pick();
    const char* g = groups[rng.randi_range(0, 1)];
    switch (rng.randi_range(0, 7)) {
      // Two of the eight choices add a node, so that the tree keeps growing against the choices
      // that free or remove.
      case 0:
      case 1: {
        auto child = std::make_unique<Node>("N");
        if (rng.randi_range(0, 1)) child->add_to_group(g);
        nodes.emplace_back(child.get());
        n->add_child(std::move(child));
        break;
      }
      case 2: if (n != tree.root()) n->add_to_group(g); break;
      case 3: n->remove_from_group(g); break;
      case 4:
        // The index is drawn from 0 to 4 whatever the number of siblings, so it may lie past the
        // last one.
        if (n->parent()) n->parent()->move_child(n, static_cast<int>(rng.randi_range(0, 4)));
        break;
      case 5: if (n != tree.root()) n->queue_free(); break;
      case 6:
        // pick returns nodes inside the tree, so only the root has no parent here. Drawing the
        // root is therefore what puts a removed branch back, the most recently removed first.
        if (n->parent()) outside.push_back(n->parent()->remove_child(n));
        else if (!outside.empty()) {
          pick()->add_child(std::move(outside.back()));
          outside.pop_back();
        }
        break;
      // Only the root and a move onto itself are ruled out. The new parent may lie below n, so the
      // attempt to hang a node under its own descendant is part of the mix.
      default: if (Node* to = pick(); n != tree.root() && to != n) n->reparent(to); break;
    }
    // Frames run only after every seventh edit, so in between the index is also checked while
    // queued nodes are still in the tree.
    if (i % 7 == 0) tree.process_frame(kPhysicsDelta);  // queued frees happen
    for (const char* group : groups) {
      std::vector<Node*> walked;
      walk_group(tree.root(), group, walked);
      ASSERT_EQ(tree.group_members(group), walked) << "edit " << i << ", group " << group;
    }
  }
}

TEST(SceneTreeGroups, TagsKeepTheirKinds) {
  Node n("N");
  n.set_tag("lane", 2.0);
  n.set_tag("kind", std::string("shard"));
  n.set_tag("hot", true);
  n.set_tag("tint", Color{1, 0, 0, 1});
  EXPECT_EQ(n.tag_number("lane"), 2.0);
  EXPECT_EQ(n.tag_string("kind"), "shard");
  EXPECT_TRUE(n.tag_bool("hot"));
  EXPECT_EQ(n.tag_color("tint").r, 1.0f);
  // The kind tag holds a string, so reading it as a number gives the caller's -1 and no conversion
  // is tried.
  EXPECT_EQ(n.tag_number("kind", -1.0), -1.0) << "a tag of another kind gives the fallback";
  n.set_tag("lane", 3.0);
  EXPECT_EQ(n.tag_number("lane"), 3.0);
  n.remove_tag("lane");
  EXPECT_FALSE(n.has_tag("lane"));
}

// --- Deferred work ------------------------------------------------------------------

TEST(SceneTreeDeferred, SetsApplyAtTheEndOfTheStepAndSkipFreedNodes) {
  SceneTree tree;
  struct Setter : Node {
    using Node::Node;
    Node2D* target = nullptr;
    bool seen_before_flush = false;
    void physics_process(double) override {
      // The target is named for the tree, which drops the call if that node is gone by the flush.
      // The lambda holds its own copy of the pointer and so does not depend on the setter still
      // being alive when it runs.
      tree()->call_deferred(target, [t = target] { t->set_visible(false); });
      // Read after the call was queued: still visible here proves the change was not applied on
      // the spot.
      seen_before_flush = target->is_visible();
    }
  };
  auto* item = tree.root()->make_child<Node2D>("Item");
  auto* setter = tree.root()->make_child<Setter>("Setter");
  setter->target = item;
  setter->set_physics_process(true);
  tree.physics_step();
  EXPECT_TRUE(setter->seen_before_flush);
  EXPECT_FALSE(item->is_visible()) << "applied when the step ended";

  bool ran = false;
  auto* doomed = tree.root()->make_child<Node>("Doomed");
  tree.call_deferred(doomed, [&] { ran = true; });
  // Destroyed between queuing and flushing, so the flush must notice the dead target and leave the
  // callback alone.
  Node::destroy(doomed);
  tree.flush_deferred();
  EXPECT_FALSE(ran);
}

// --- Signals ---------------------------------------------------------------------------

// A connection names the node it belongs to; the form without one says so in its name.
template <class S, class H>
concept ConnectsWithoutATarget = requires(S& signal, H handler) { signal.connect(handler); };
static_assert(!ConnectsWithoutATarget<Signal<>, std::function<void()>>);
static_assert(!ConnectsWithoutATarget<Signal<int>, void (*)(int)>);

TEST(Signals, BoundArgumentsFollowTheSignalsOwn) {
  Signal<int> hit;
  Node target("T");
  std::vector<std::pair<int, std::string>> got;
  // The bound string is stored with the connection and passed after the emitted values, so emit(3)
  // calls the handler with 3 and then ammo.
  hit.connect_bound(&target, "on_hit", [&](int v, std::string tag) { got.emplace_back(v, tag); }, std::string("ammo"));
  hit.emit(3);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{3, "ammo"}));
  EXPECT_TRUE(hit.is_connected(&target, "on_hit"));
}

TEST(Signals, ReentrantEmissionAndDisconnectMidEmission) {
  Signal<int> s;
  std::vector<int> seen;
  // Captured by reference, because the first handler needs an id that exists only once the second
  // has been connected.
  ConnectionId second = 0;
  s.connect_untargeted([&](int depth) {
    seen.push_back(depth);
    if (depth == 0) {
      s.emit(1);           // re-entrant
      s.disconnect(second);  // ends the later handler for the outer emission too
      s.connect_untargeted([&](int d) { seen.push_back(100 + d); });  // not called by this emission
    }
  });
  second = s.connect_untargeted([&](int depth) { seen.push_back(10 + depth); });
  s.emit(0);
  // Traced: the outer emission logs 0, the nested one logs 1 and then 11 from the second handler.
  // Back in the outer one the second handler is disconnected, so 10 never appears, and the handler
  // added on the way waits, so neither does 100.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 11}));
  seen.clear();
  s.emit(5);
  EXPECT_EQ(seen, (std::vector<int>{5, 105}));
}

TEST(Signals, ConnectionEndsWhenTargetFreedEvenDuringEmission) {
  Signal<> s;
  int calls = 0;
  // A bare pointer, because the first handler deletes the node itself. The connection below is
  // tied to that node and must end with it, leaving one connection.
  auto* victim = new Node("Victim");
  s.connect_untargeted([&] { delete victim; victim = nullptr; });
  s.connect(victim, "v", [&] { ++calls; });
  s.emit();
  EXPECT_EQ(calls, 0) << "the target was freed by an earlier handler";
  EXPECT_EQ(s.connection_count(), 1u);
}

TEST(Signals, EmitterFreedInsideItsOwnHandler) {
  SceneTree tree;
  auto* emitter = tree.root()->make_child<Node>("Emitter");
  int after = 0;
  emitter->tree_exiting.connect_untargeted([&] { ++after; });
  emitter->child_added.connect_untargeted([&](Node*) { Node::destroy(emitter); });
  // The result is ignored on purpose: by the time the call returns, the new child has been
  // destroyed along with its parent, so the pointer must not be used.
  emitter->make_child<Node>("Kid");  // handler destroys the emitter mid-add
  EXPECT_EQ(tree.root()->find_child("Emitter"), nullptr);
  EXPECT_EQ(after, 1);
}

// --- Processing and pause ----------------------------------------------------------------

TEST(SceneTreePause, ModesGateStepAndFrame) {
  struct Row {
    ProcessMode mode;
    bool runs_unpaused;
    bool runs_paused;
  };
  const Row rows[] = {
      {ProcessMode::Inherit, true, false},
      {ProcessMode::Pausable, true, false},
      {ProcessMode::WhenPaused, false, true},
      {ProcessMode::Always, true, true},
      {ProcessMode::Disabled, false, false},
  };
  for (const Row& row : rows) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Probe>("P");
    p->set_process_mode(row.mode);
    p->set_physics_process(true);
    p->set_process(true);
    run_frame(tree);
    EXPECT_EQ(p->steps, row.runs_unpaused ? 1 : 0) << static_cast<int>(row.mode);
    EXPECT_EQ(p->frames, row.runs_unpaused ? 1 : 0);
    tree.set_paused(true);
    run_frame(tree);
    // The counters run on across both frames. WhenPaused goes from 0 to 1, Always from 1 to 2, and
    // Pausable stays at 1.
    EXPECT_EQ(p->steps, (row.runs_unpaused ? 1 : 0) + (row.runs_paused ? 1 : 0)) << static_cast<int>(row.mode);
    EXPECT_EQ(p->frames, (row.runs_unpaused ? 1 : 0) + (row.runs_paused ? 1 : 0));
  }
}

// The step remembers who processes between steps; every edit that changes the
// answer must show at the next step, in tree order, and a node that arrives
// or switches on in the middle of a step waits for the next one.
TEST(SceneTreeProcessing, TheNextStepSeesEveryEditInTreeOrder) {
  std::vector<std::string> log;  // outlives the tree: its nodes note their exit into it
  SceneTree tree;
  // Steps once and returns the names in the order they stepped. Lines for entering, becoming ready
  // or leaving are filtered out, so A:step and B:step come back as AB. The log is cleared first
  // because edits since the last call have written to it.
  auto steps_of = [&] {
    log.clear();
    tree.physics_step();
    std::string out;
    for (const std::string& line : log)
      if (line.ends_with(":step")) out += line.substr(0, line.find(':'));
    return out;
  };
  auto make = [&](Node* parent, const std::string& name) {
    auto* p = parent->make_child<Probe>(name, &log);
    p->set_physics_process(true);
    return p;
  };
  Probe* a = make(tree.root(), "A");
  Probe* b = make(tree.root(), "B");
  EXPECT_EQ(steps_of(), "AB");
  tree.root()->move_child(b, 0);
  EXPECT_EQ(steps_of(), "BA") << "a moved child steps in its new place";
  a->set_physics_process(false);
  EXPECT_EQ(steps_of(), "B") << "switched off";
  Probe* d = make(tree.root(), "D");
  EXPECT_EQ(steps_of(), "BD");
  // A takes its place from the tree, between B and D, and not from when it was switched on.
  a->set_physics_process(true);
  EXPECT_EQ(steps_of(), "BAD") << "switched back on after the tree changed without it";
  Node::destroy(d);
  Probe* c = make(a, "C");
  EXPECT_EQ(steps_of(), "BAC") << "a child entering under A";
  std::unique_ptr<Node> taken = a->remove_child(c);
  EXPECT_EQ(steps_of(), "BA") << "a child taken out of the tree";
  // The removed node kept its processing switch, so it steps again without being told to. It now
  // follows B, as a child comes right after its parent.
  b->add_child(std::move(taken));
  EXPECT_EQ(steps_of(), "BCA") << "the same child back, under B";
  Node::destroy(b);
  EXPECT_EQ(steps_of(), "A") << "a freed branch";

  struct Spawner : Probe {
    using Probe::Probe;
    void physics_process(double d) override {
      // Notes its own step before editing the tree, so S shows up in the result even in the step
      // that changes everything else.
      Probe::physics_process(d);
      if (!spawned) {
        spawned = true;
        auto* late = parent()->make_child<Probe>("Late", log_);
        late->set_physics_process(true);
        // The cast holds because the node named A was made as a Probe above.
        if (Node* a_node = parent()->find_child("A")) static_cast<Probe*>(a_node)->set_physics_process(false);
      }
    }
    bool spawned = false;
  };
  auto* s = tree.root()->add(std::make_unique<Spawner>("S", &log));
  s->set_physics_process(true);
  // Moved to the front so that it runs before A. Placed later, it would switch A off only after A
  // had already stepped, and the result would be AS.
  tree.root()->move_child(s, 0);
  EXPECT_EQ(steps_of(), "S") << "A switched off mid-step is skipped at once; Late waits for the next step";
  EXPECT_EQ(steps_of(), "SLate");
}

TEST(SceneTreePause, ChildInheritsTheNearestSetMode) {
  SceneTree tree;
  auto* panel = tree.root()->make_child<Node>("PausePanel");
  panel->set_process_mode(ProcessMode::WhenPaused);
  // The button keeps its default mode, so the answer comes from its parent panel: idle while the
  // game runs, active once it is paused.
  auto* button = panel->make_child<Probe>("Resume");
  EXPECT_FALSE(button->can_process());
  tree.set_paused(true);
  EXPECT_TRUE(button->can_process());
}

TEST(SceneTreeClock, FramesAdvanceItPausedOrNotAndStepsDoNot) {
  SceneTree tree;
  tree.physics_step();
  EXPECT_EQ(tree.clock_usec(), 0) << "a step alone is no frame";
  // One frame is 16666.67 microseconds. Cutting each to whole microseconds would lose 40 over 60
  // frames and rounding each would gain 20, so the exact million below requires carrying the
  // fraction.
  for (int i = 0; i < 30; ++i) tree.process_frame(kPhysicsDelta);
  tree.set_paused(true);
  for (int i = 0; i < 30; ++i) tree.process_frame(kPhysicsDelta);
  EXPECT_EQ(tree.clock_usec(), 1'000'000) << "60 frames of 1/60 s are exactly one second, paused ones included";
  EXPECT_EQ(tree.clock_msec(), 1000);
  tree.process_frame(-1.0);
  tree.process_frame(0.0);
  EXPECT_EQ(tree.clock_usec(), 1'000'000) << "the clock never runs back";
  tree.process_frame(0.0255);
  EXPECT_EQ(tree.clock_usec(), 1'025'500);
  // 1025500 microseconds is 1025.5 milliseconds, and the half is cut off rather than rounded up.
  EXPECT_EQ(tree.clock_msec(), 1025);
}

// --- Input phases --------------------------------------------------------------------------

TEST(SceneTreeInput, EarlyPhaseConsumesBeforeUnhandled) {
  std::vector<std::string> log;
  SceneTree tree;
  auto* a = tree.root()->make_child<Probe>("A", &log);
  auto* b = tree.root()->make_child<Probe>("B", &log);
  for (Probe* p : {a, b}) {
    p->set_process_input(true);
    p->set_process_unhandled_input(true);
  }
  // Drops the enter and ready lines written while the probes were added.
  log.clear();
  tree.dispatch_input(InputEvent::key_event(Key::P, true));
  EXPECT_EQ(log, (std::vector<std::string>{"B:input", "A:input", "B:unhandled", "A:unhandled"}))
      << "later nodes hear an event first in each phase";
  log.clear();
  // Once B marks the event handled, A misses the rest of the early phase as well, and the second
  // phase does not start at all.
  b->consume_input = true;
  tree.dispatch_input(InputEvent::key_event(Key::P, true));
  EXPECT_EQ(log, (std::vector<std::string>{"B:input"}));
}

TEST(SceneTreeInput, HeldKeysClearedOnFocusLossAndPageHide) {
  for (Notification what : {Notification::FocusLost, Notification::PageHidden}) {
    SceneTree tree;
    tree.dispatch_input(InputEvent::key_event(Key::W, true));
    EXPECT_TRUE(tree.is_key_pressed(Key::W));
    // The release of a key may never be delivered once the window or page has lost input. Without
    // this clearing, W would stay held on return.
    tree.notify(what);
    EXPECT_FALSE(tree.is_key_pressed(Key::W));
  }
}

TEST(SceneTreeInput, KeyNamesRoundTrip) {
  for (Key k : {Key::W, Key::Num0, Key::Kp0, Key::KpEnter, Key::Enter, Key::F12, Key::Shift, Key::Escape})
    EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
  // The bare digit names the key in the main row. The keypad zero passes the round trip above as
  // well, so it must carry a name of its own.
  EXPECT_EQ(key_from_name("0"), Key::Num0);
  EXPECT_EQ(key_from_name("NOPE"), Key::None);
}

// --- Drawing --------------------------------------------------------------------------------

namespace {
// Adds a node that draws three vertices in one colour. That fixed count lets the tests below find
// a node's output by position, and the first vertex sits at the node's origin, so it shows where
// the node lands on screen. The colour is copied into the callback, which runs later, when the
// list is built.
Node2D* quad(Node* parent, const std::string& name, Color c) {
  auto* n = parent->make_child<Node2D>(name);
  n->set_draw_callback([c](Mesh& m) {
    m.begin(kWhiteTexture);
    auto a = m.add_vertex({0, 0}, c), b = m.add_vertex({10, 0}, c), d = m.add_vertex({10, 10}, c);
    m.add_triangle(a, b, d);
  });
  return n;
}
}  // namespace

TEST(SceneTreeDrawing, LayersZAndTreeOrderAndTint) {
  SceneTree tree;
  // Created first but drawn last, since its layer number outranks tree order.
  auto* hud = tree.root()->make_child<CanvasLayer>("HUD", 1);
  quad(hud, "HudQuad", {0, 0, 1, 1});
  auto* world = quad(tree.root(), "World", {1, 0, 0, 1});
  auto* top = quad(tree.root(), "Top", {0, 1, 0, 1});
  top->set_z_index(-1);  // drawn below World despite coming later
  world->set_modulate({1, 1, 1, 0.5f});
  auto* hidden = quad(world, "Hidden", {1, 1, 1, 1});
  hidden->hide();
  DrawList list;
  tree.build_draw_list(list);
  // Three visible nodes of three vertices each; the hidden one adds nothing. Top fills 0 to 2,
  // World 3 to 5 and the HUD 6 to 8, which is where the checks below look.
  ASSERT_EQ(list.vertices.size(), 9u);
  EXPECT_EQ(unpack_color(list.vertices[0].rgba).g, 1.0f) << "z -1 first";
  EXPECT_NEAR(unpack_color(list.vertices[3].rgba).a, 0.5f, 0.01f) << "tint multiplies";
  EXPECT_EQ(unpack_color(list.vertices[6].rgba).b, 1.0f) << "HUD layer on top of the world";
}

TEST(SceneTreeDrawing, CameraMapsWorldToView) {
  SceneTree tree;
  auto* cam = tree.root()->make_child<Camera2D>("Camera");
  cam->set_position({1000, 360});
  auto* q = quad(tree.root(), "Q", {1, 1, 1, 1});
  q->set_position({1000, 360});
  DrawList list;
  tree.build_draw_list(list);
  ASSERT_FALSE(list.vertices.empty());
  // A node at the camera's own position lands at 640, 360, the middle of the view.
  EXPECT_FLOAT_EQ(list.vertices[0].x, 640.0f);
  EXPECT_FLOAT_EQ(list.vertices[0].y, 360.0f);
}

TEST(SceneTreeDrawing, OneCurrentCameraAtATime) {
  SceneTree tree;
  // Expected values follow from 1000 minus the camera's x plus 640: a camera at 1000 gives 640 and
  // one at 900 gives 740. With nothing drawn it returns -1, which matches none of them.
  auto view_x = [&] {  // where a quad at world x = 1000 lands on screen
    DrawList list;
    tree.build_draw_list(list);
    return list.vertices.empty() ? -1.0f : list.vertices[0].x;
  };
  quad(tree.root(), "Q", {1, 1, 1, 1})->set_position({1000, 0});
  auto camera_at = [&](Node* parent, const std::string& name, float x) {
    auto* cam = parent->make_child<Camera2D>(name);
    cam->set_position({x, 360});
    return cam;
  };
  EXPECT_EQ(tree.current_camera(), nullptr);
  EXPECT_FLOAT_EQ(view_x(), 1000.0f) << "no camera: the world as it is";

  Camera2D* main = camera_at(tree.root(), "Main", 1000);
  Camera2D* portal = camera_at(tree.root(), "Portal", 900);
  EXPECT_EQ(tree.current_camera(), main) << "the first camera to enter becomes current, later ones wait";
  EXPECT_FALSE(portal->is_current());
  EXPECT_FLOAT_EQ(view_x(), 640.0f);

  portal->make_current();
  EXPECT_TRUE(portal->is_current());
  EXPECT_FALSE(main->is_current()) << "make_current takes over";
  EXPECT_FLOAT_EQ(view_x(), 740.0f);

  Node::destroy(portal);
  EXPECT_EQ(tree.current_camera(), main) << "the current camera leaving falls back to the first in tree order";

  Camera2D* hud_camera = camera_at(tree.root()->make_child<CanvasLayer>("HUD"), "HudCamera", 0);
  hud_camera->make_current();
  EXPECT_EQ(tree.current_camera(), main) << "a camera inside a layer never sees the world";

  main->set_current(false);
  EXPECT_EQ(tree.current_camera(), nullptr) << "switched off, and no other camera to fall back on";
  // No camera is current at this point, so the next one to enter takes the role without asking.
  // Main is still in the tree but was switched off.
  Camera2D* late = camera_at(tree.root(), "Late", 1100);
  EXPECT_EQ(tree.current_camera(), late);
  main->make_current();
  // Main leaves while current, and Late is the only camera left outside a layer, so the role falls
  // to it.
  Node::destroy(main);
  EXPECT_EQ(tree.current_camera(), late);

  auto waiting = std::make_unique<Camera2D>("Waiting");
  waiting->make_current();  // outside a tree: takes over when it enters
  Camera2D* entered = tree.root()->add(std::move(waiting));
  EXPECT_EQ(tree.current_camera(), entered);
  EXPECT_FALSE(late->is_current());
}

TEST(SceneTreeDrawing, RedrawOnlyOnRequest) {
  SceneTree tree;
  int records = 0;
  auto* n = tree.root()->make_child<Node2D>("N");
  n->set_draw_callback([&](Mesh&) { ++records; });
  DrawList list;
  tree.build_draw_list(list);
  // The second build reuses what the first recorded, so a callback whose output depends on outside
  // state needs queue_redraw when that state changes.
  tree.build_draw_list(list);
  EXPECT_EQ(records, 1);
  n->queue_redraw();
  tree.build_draw_list(list);
  EXPECT_EQ(records, 2);
}

// --- Tweens --------------------------------------------------------------------------------------

TEST(Tweens, ScaleAndAlphaTogetherThenCallback) {
  SceneTree tree;
  auto* n = tree.root()->make_child<Node2D>("Pop");
  int done = 0;
  tween_scale_alpha(n, {2, 2}, 0.0f, 0.5, [&] { ++done; }, Ease::Linear);
  // Fifteen frames are 0.25 seconds, half the tween. Linear easing then puts scale halfway from 1
  // to 2 and alpha halfway from 1 to 0.
  for (int i = 0; i < 15; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_NEAR(n->scale().x, 1.5f, 0.01f);
  EXPECT_NEAR(n->modulate().a, 0.5f, 0.01f);
  // Makes 35 frames in all where the tween needs 30. The extra ones show that the callback runs
  // once and that the scale stops at its goal.
  for (int i = 0; i < 20; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(n->scale().x, 2.0f);
}

TEST(Tweens, EndsWithItsNodeWithoutCallback) {
  SceneTree tree;
  auto* n = tree.root()->make_child<Node2D>("Pop");
  int done = 0;
  tween_scale_alpha(n, {2, 2}, 0.0f, 0.1, [&] { ++done; });
  // Ends the node before any frame has run. The 20 frames that follow cover over three times the
  // tween's 0.1 seconds, so a callback that still could fire would have done so.
  Node::destroy(n);
  for (int i = 0; i < 20; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_EQ(done, 0);
  // The service must also forget the tween, not merely keep it silent.
  EXPECT_EQ(tree.service<TweenService>().running_count(), 0u);
}

// --- Real time into steps --------------------------------------------------------------

TEST(FrameStepperTest, StepsWhatTimeAsksCarriesTheRestAndDropsAStall) {
  SceneTree tree;
  FrameStepper stepper;
  EXPECT_EQ(stepper.advance(tree, 1.0 / 120.0), 0) << "half a step waits";
  EXPECT_EQ(stepper.advance(tree, 1.0 / 120.0), 1);
  // The extra nanosecond keeps rounding from leaving the sum a hair short of three steps, which
  // would give 2.
  EXPECT_EQ(stepper.advance(tree, 3.0 / 60.0 + 1e-9), 3);
  // Ten seconds are cut to 0.25, worth 15 steps, and the limit then stops at five. The backlog is
  // emptied afterwards, so the next call does not go on catching up.
  EXPECT_EQ(stepper.advance(tree, 10.0), 5) << "a long gap counts as a quarter second, five steps at most";
  EXPECT_EQ(stepper.backlog, 0.0) << "what is still behind is dropped";
  EXPECT_EQ(stepper.advance(tree, -1.0), 0);
  // Each of the five calls runs one frame, whether it made 0, 1, 3 or 5 steps, and the call with
  // negative time counts too.
  EXPECT_EQ(tree.process_frames(), 5u);
}
