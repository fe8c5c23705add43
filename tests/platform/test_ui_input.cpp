// Interface input: routing phases and consumption, focus and its neighbours,
// buttons (keys, shortcuts under pause, mouse), mouse filters on overlapping
// controls, option lists, text fields, check boxes, spin boxes and the modal
// confirmation dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene_tree.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// Counts what reaches the early and the last input phases.
struct Listener : Node {
  // Both phases must be switched on for the overrides below to be called. Always keeps the
  // listener hearing events while the tree is paused, which the pause test relies on.
  Listener() : Node("Listener") {
    set_process_input(true);
    set_process_unhandled_input(true);
    set_process_mode(ProcessMode::Always);
  }
  void input(InputEvent& e) override {
    ++early;
    // Marking the event handled is what stops it from going on to the controls.
    if (consume_early) e.handled = true;
  }
  // Only key presses are stored, so one tap leaves one entry, whereas mouse buttons count on press
  // and release, so one unclaimed click adds 2. The event is never marked handled here.
  void unhandled_input(InputEvent& e) override {
    if (e.type == InputEvent::Type::Key && e.pressed) unhandled_keys.push_back(e.key);
    if (e.type == InputEvent::Type::MouseButton) ++unhandled_clicks;
  }
  int early = 0;
  bool consume_early = false;
  std::vector<Key> unhandled_keys;
  int unhandled_clicks = 0;
};

void tap(SceneTree& tree, Key k) {
  tree.dispatch_input(InputEvent::key_event(k, true));
  tree.dispatch_input(InputEvent::key_event(k, false));
}

// The pointer is moved first, as with a real mouse, and press and release share one point, so a
// button under it sees a complete click.
void click(SceneTree& tree, Vec2 p) {
  tree.dispatch_input(InputEvent::mouse_motion(p, {}, 0));
  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, p));
  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, p));
}

// Sends text events only, one per code point, with no key events around them; a test that needs
// those sends them itself.
void type(SceneTree& tree, std::u32string text) {
  for (char32_t cp : text) tree.dispatch_input(InputEvent::text(cp));
}

// The name doubles as the label, and it is also what find_child looks up. The rectangle is
// relative to the parent. The tree owns the button, so the returned pointer is only borrowed.
Button* button_at(Node* parent, const char* name, Rect2 r) {
  auto* b = parent->make_child<Button>(name, name);
  b->set_rect(r);
  return b;
}

}  // namespace

// --- Routing phases ----------------------------------------------------------------

TEST(UiRouting, EarlyInputConsumingStopsControlsAndControlsStopUnhandled) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  auto* b = button_at(tree.root(), "Go", {100, 100, 120, 40});
  int presses = 0;
  b->pressed.connect_untargeted([&] { ++presses; });
  // With focus the button is the target of Enter, so the zero count below is the listener's doing.
  b->grab_focus();

  listener->consume_early = true;
  tap(tree, Key::Enter);
  EXPECT_EQ(presses, 0) << "an early handler that consumes keeps the key from the controls";

  // The same tap with consuming turned off fires the button, which proves that the earlier zero
  // did not come from a badly set up button.
  listener->consume_early = false;
  tap(tree, Key::Enter);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(listener->unhandled_keys.empty()) << "the button consumed Enter";

  tap(tree, Key::P);
  EXPECT_EQ(listener->unhandled_keys, std::vector<Key>{Key::P}) << "keys no control wants go on";
}

// --- Buttons --------------------------------------------------------------------------

TEST(UiButton, SpaceEnterAndKeypadEnterFireOnceAndDisabledIgnores) {
  for (Key k : {Key::Space, Key::Enter, Key::KpEnter}) {
    // A new tree for each key starts the count at zero and leaves no focus or held key from the
    // round before.
    SceneTree tree;
    auto* b = button_at(tree.root(), "Go", {0, 0, 100, 40});
    int presses = 0;
    b->pressed.connect_untargeted([&] { ++presses; });
    b->grab_focus();
    tree.dispatch_input(InputEvent::key_event(k, true));
    // The third argument marks the press as a repeat from a held key; it must not fire the button
    // a second time.
    tree.dispatch_input(InputEvent::key_event(k, true, true));  // auto-repeat
    tree.dispatch_input(InputEvent::key_event(k, false));
    EXPECT_EQ(presses, 1) << key_name(k);

    // The button is disabled after it took focus, so both ways in are tried: the key through focus
    // and a click at its centre.
    b->set_disabled(true);
    tap(tree, k);
    click(tree, {50, 20});
    EXPECT_EQ(presses, 1) << "a disabled button fires for nothing";
  }
}

TEST(UiButton, ShortcutsUnderPauseFollowProcessMode) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  auto* hud = button_at(tree.root(), "Hud", {0, 0, 100, 40});
  auto* always = button_at(tree.root(), "Always", {0, 50, 100, 40});
  auto* menu = tree.root()->make_child<Panel>("PauseMenu");
  // The mode is set on the panel only; the Resume button inside it follows its parent.
  menu->set_process_mode(ProcessMode::WhenPaused);
  auto* resume = button_at(menu, "Resume", {0, 100, 100, 40});
  always->set_process_mode(ProcessMode::Always);
  int hud_n = 0, always_n = 0, resume_n = 0;
  hud->pressed.connect_untargeted([&] { ++hud_n; });
  always->pressed.connect_untargeted([&] { ++always_n; });
  resume->pressed.connect_untargeted([&] { ++resume_n; });
  hud->add_shortcut(Key::H);
  always->add_shortcut(Key::A);
  resume->add_shortcut(Key::R);

  // While the game runs, H and A are taken by their buttons. R finds no willing button, so it is
  // the only key that travels on to the listener.
  tap(tree, Key::H);
  tap(tree, Key::A);
  tap(tree, Key::R);
  EXPECT_EQ(hud_n, 1);
  EXPECT_EQ(always_n, 1);
  EXPECT_EQ(resume_n, 0) << "a WhenPaused menu takes no keys while playing";
  EXPECT_EQ(listener->unhandled_keys, std::vector<Key>{Key::R});

  // The same three keys now swap roles: the plain button stays at 1, the Always button climbs to
  // 2, and the menu button fires for the first time.
  tree.set_paused(true);
  tap(tree, Key::H);
  tap(tree, Key::A);
  tap(tree, Key::R);
  EXPECT_EQ(hud_n, 1) << "a pausable button sleeps under pause";
  EXPECT_EQ(always_n, 2);
  EXPECT_EQ(resume_n, 1);

  // Process mode alone is not enough: the Always button must also be visible for its shortcut to
  // work.
  always->hide();
  tap(tree, Key::A);
  EXPECT_EQ(always_n, 2) << "a hidden button's shortcut does not fire";
}

TEST(UiButton, ShortcutGoesToTopmostButtonOnly) {
  SceneTree tree;
  auto* below = button_at(tree.root(), "Below", {0, 0, 100, 40});
  // Layer 3 puts its button above the one placed directly under the root, so it is asked first
  // although both hold the same shortcut.
  auto* layer = tree.root()->make_child<CanvasLayer>("Top", 3);
  auto* above = button_at(layer, "Above", {0, 0, 100, 40});
  int below_n = 0, above_n = 0;
  below->pressed.connect_untargeted([&] { ++below_n; });
  above->pressed.connect_untargeted([&] { ++above_n; });
  below->add_shortcut(Key::Escape);
  above->add_shortcut(Key::Escape);
  tap(tree, Key::Escape);
  EXPECT_EQ(above_n, 1);
  EXPECT_EQ(below_n, 0);
  // A disabled button does not swallow the key; the search goes on to the next holder below it.
  above->set_disabled(true);
  tap(tree, Key::Escape);
  EXPECT_EQ(below_n, 1) << "a disabled button lets the next one take it";
}

TEST(UiButton, ClickFiresOnReleaseInsideOnly) {
  SceneTree tree;
  auto* b = button_at(tree.root(), "Go", {100, 100, 100, 40});
  int presses = 0;
  b->pressed.connect_untargeted([&] { ++presses; });
  // No motion comes first, so the press has to find the button from its own position. Focus
  // arrives with the press, the signal only with the release.
  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, {120, 110}));
  EXPECT_EQ(presses, 0) << "nothing on the press";
  EXPECT_TRUE(b->has_focus()) << "a click focuses";
  // The release is at another point than the press but still inside the rectangle, which is enough
  // for a click.
  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, {130, 115}));
  EXPECT_EQ(presses, 1);

  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, true, {120, 110}));
  // The mask says the left button is still held, making this a drag. The release at (400, 400) is
  // outside, so the press is dropped without a signal.
  tree.dispatch_input(InputEvent::mouse_motion({400, 400}, {}, kMouseMaskLeft));
  tree.dispatch_input(InputEvent::mouse_button(MouseButton::Left, false, {400, 400}));
  EXPECT_EQ(presses, 1) << "dragged off before release: no press";

  // The last known pointer position is still (400, 400), so the tap must be hit-tested where it
  // lands, not where the mouse was.
  InputEvent touch_press = InputEvent::mouse_button(MouseButton::Left, true, {150, 120});
  touch_press.from_touch = true;
  InputEvent touch_release = InputEvent::mouse_button(MouseButton::Left, false, {150, 120});
  touch_release.from_touch = true;
  tree.dispatch_input(touch_press);
  tree.dispatch_input(touch_release);
  EXPECT_EQ(presses, 2) << "a tap works like a click";
}

TEST(UiButton, HandlerFreeingItsButtonIsSafe) {
  SceneTree tree;
  auto* b = button_at(tree.root(), "Go", {0, 0, 100, 40});
  // Toggle mode makes the button emit toggled, whose handler then destroys the button while its
  // own signal is still being sent.
  b->set_toggle_mode(true);
  b->toggled.connect_untargeted([b](bool) { Node::destroy(b); });
  b->grab_focus();
  tap(tree, Key::Enter);
  // The pointer b is no longer valid after the tap, so the button is looked up by name. No frame
  // is processed in between: it must be gone by the time the tap returns.
  EXPECT_EQ(tree.root()->find_child("Go"), nullptr);
  EXPECT_EQ(tree.service<GuiService>().focused(), nullptr) << "focus clears when the control is freed";
}

// --- Mouse filters ------------------------------------------------------------------------

TEST(UiMouse, TopmostStopTakesTheClickPassAndIgnoreLetOthersHear) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  auto* under = button_at(tree.root(), "Under", {100, 100, 200, 100});
  auto* over = button_at(tree.root(), "Over", {150, 120, 100, 50});
  int under_n = 0, over_n = 0;
  under->pressed.connect_untargeted([&] { ++under_n; });
  over->pressed.connect_untargeted([&] { ++over_n; });

  // The point (200, 140) lies inside both rectangles, so only the stacking order decides who gets
  // the click.
  click(tree, {200, 140});
  EXPECT_EQ(over_n, 1) << "the later (topmost) control is hit";
  EXPECT_EQ(under_n, 0);

  over->set_mouse_filter(MouseFilter::Ignore);
  click(tree, {200, 140});
  EXPECT_EQ(under_n, 1) << "an Ignore control is skipped by the hit test";
  // The lower button consumed both press and release, so neither click leaked to the game.
  EXPECT_EQ(listener->unhandled_clicks, 0);

  // A Pass panel with a Pass child: both hear, then the click goes on.
  auto* panel = tree.root()->make_child<Control>("Panel");
  // The child's rectangle is relative to this panel and covers (610, 110) to (660, 160) on screen,
  // so the clicks at (620, 120) hit the child first and then the panel.
  panel->set_rect({600, 100, 200, 200});
  panel->set_mouse_filter(MouseFilter::Pass);
  auto* child = panel->make_child<Control>("Child");
  child->set_rect({10, 10, 50, 50});
  child->set_mouse_filter(MouseFilter::Pass);
  click(tree, {620, 120});
  EXPECT_EQ(listener->unhandled_clicks, 2) << "press and release both reach the game";

  // The child still passes the click on; the count staying at 2 shows that the parent is asked
  // next and ends the journey.
  panel->set_mouse_filter(MouseFilter::Stop);
  click(tree, {620, 120});
  EXPECT_EQ(listener->unhandled_clicks, 2) << "a Stop parent consumes what its Pass child let through";
}

TEST(UiMouse, HoverSignalsAndTooltipAfterDelay) {
  SceneTree tree;
  auto* b = button_at(tree.root(), "Go", {0, 0, 100, 40});
  b->set_tooltip_text("Starts a run");
  int entered = 0, exited = 0;
  b->mouse_entered.connect_untargeted([&] { ++entered; });
  b->mouse_exited.connect_untargeted([&] { ++exited; });
  tree.dispatch_input(InputEvent::mouse_motion({10, 10}, {}, 0));
  // A second move within the same button must not announce the entry again.
  tree.dispatch_input(InputEvent::mouse_motion({20, 10}, {}, 0));
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(b->is_hovered());
  GuiService& gui = tree.service<GuiService>();
  // These 30 frames make half a second, and the 10 that follow bring the wait to about two thirds,
  // so the tooltip delay has to lie between the two.
  for (int i = 0; i < 30; ++i) tree.process_frame(kPhysicsDelta);
  EXPECT_FALSE(gui.tooltip_visible()) << "half a second is not yet enough";
  for (int i = 0; i < 10; ++i) tree.process_frame(kPhysicsDelta);
  EXPECT_TRUE(gui.tooltip_visible());
  EXPECT_EQ(gui.tooltip_text(), "Starts a run");
  DrawList list;
  tree.build_draw_list(list);
  EXPECT_FALSE(list.batches.empty());
  // Leaving the button emits the exit and hides the tooltip at once, with no frame processed in
  // between.
  tree.dispatch_input(InputEvent::mouse_motion({500, 500}, {}, 0));
  EXPECT_EQ(exited, 1);
  EXPECT_FALSE(gui.tooltip_visible());
}

// --- Focus --------------------------------------------------------------------------------

TEST(UiFocus, ArrowsFollowGeometryAndExplicitNeighboursTabFollowsTreeOrder) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  // The container stacks A, B and C vertically, which gives the arrow keys a geometry to follow;
  // Side stands apart to the right at x = 600.
  auto* col = tree.root()->make_child<VBoxContainer>("Menu");
  auto* a = col->make_child<Button>("A", "A");
  auto* b = col->make_child<Button>("B", "B");
  auto* c = col->make_child<Button>("C", "C");
  auto* side = button_at(tree.root(), "Side", {600, 0, 100, 40});
  int entered = 0, exited = 0;
  b->focus_entered.connect_untargeted([&] { ++entered; });
  b->focus_exited.connect_untargeted([&] { ++exited; });

  // The arrow keys only move focus that already exists; they do not create it.
  tap(tree, Key::Down);
  EXPECT_EQ(listener->unhandled_keys, std::vector<Key>{Key::Down}) << "no focus yet: arrows stay the game's";

  a->grab_focus();
  tap(tree, Key::Down);
  EXPECT_TRUE(b->has_focus());
  EXPECT_EQ(entered, 1);
  tap(tree, Key::Down);
  EXPECT_TRUE(c->has_focus());
  EXPECT_EQ(exited, 1);
  tap(tree, Key::Right);
  EXPECT_TRUE(side->has_focus()) << "nearest control to the right";
  tap(tree, Key::Right);
  EXPECT_TRUE(side->has_focus()) << "nothing further right: focus stays";

  // The path starts at C: up to the container, then down to A. Nothing lies below C, so only this
  // explicit link can explain the move to A.
  c->set_focus_neighbor(FocusDir::Bottom, "../A");
  c->grab_focus();
  tap(tree, Key::Down);
  EXPECT_TRUE(a->has_focus()) << "an explicit neighbour (by path) wins";

  // Tab walks the tree order A, B, C, Side, whatever the positions on screen.
  tap(tree, Key::Tab);
  EXPECT_TRUE(b->has_focus());
  // Shift is sent as a held key, and the Tabs that follow are read as going backwards until its
  // release is sent. It is let go before the arrow tests resume.
  tree.dispatch_input(InputEvent::key_event(Key::Shift, true));
  tap(tree, Key::Tab);
  EXPECT_TRUE(a->has_focus()) << "Shift+Tab goes back";
  tap(tree, Key::Tab);
  EXPECT_TRUE(side->has_focus()) << "back from the first wraps to the last";
  tree.dispatch_input(InputEvent::key_event(Key::Shift, false));

  // With B out of the running, Down from A has to land on C, the next control below it.
  b->set_disabled(true);
  a->grab_focus();
  tap(tree, Key::Down);
  EXPECT_TRUE(c->has_focus()) << "a disabled button is stepped over";

  c->hide();
  // The check comes after one processed frame, so the test does not demand that focus drops the
  // moment hide() is called.
  tree.process_frame(kPhysicsDelta);
  EXPECT_EQ(tree.service<GuiService>().focused(), nullptr) << "hiding the focused control clears focus";
}

TEST(UiFocus, ClickOnNothingClearsFocus) {
  SceneTree tree;
  auto* e = tree.root()->make_child<LineEdit>("Name");
  e->set_rect({0, 0, 200, 40});
  click(tree, {10, 10});
  EXPECT_TRUE(e->has_focus());
  // Nothing is placed at (900, 600), so this click hits no control.
  click(tree, {900, 600});
  EXPECT_FALSE(e->has_focus());
}

// --- Option button ---------------------------------------------------------------------------

TEST(UiOptionButton, SelectsByKeyboardAndMouseSkippingDisabledItems) {
  SceneTree tree;
  auto* o = tree.root()->make_child<OptionButton>("Difficulty");
  o->set_rect({100, 100, 200, 40});
  // The second argument is an id, separate from the index: select(), selected() and item_selected
  // work with indices 0 to 2, selected_id() with 10, 20 and 30.
  o->add_item("Easy", 10);
  o->add_item("Hard", 20);
  o->add_item("Brutal", 30);
  o->set_item_disabled(1, true);
  o->set_item_tooltip(2, "No mercy");
  std::vector<int> picked;
  o->item_selected.connect_untargeted([&](int i) { picked.push_back(i); });

  // The first item added is selected without any call to select().
  EXPECT_EQ(o->selected(), 0);
  EXPECT_EQ(o->selected_id(), 10);
  o->select(2);
  EXPECT_TRUE(picked.empty()) << "select() is silent";
  EXPECT_EQ(o->text(), "Brutal");
  o->select(7);
  EXPECT_EQ(o->selected(), 2) << "an out-of-range index changes nothing";
  // Going back to item 0 fixes where the highlight starts, so a single Down has to jump from 0
  // over the disabled 1 to 2.
  o->select(0);

  o->grab_focus();
  tap(tree, Key::Enter);
  ASSERT_TRUE(o->is_popup_open());
  tap(tree, Key::Down);
  EXPECT_EQ(o->highlighted(), 2) << "the disabled item is skipped";
  tap(tree, Key::Enter);
  EXPECT_FALSE(o->is_popup_open());
  EXPECT_EQ(picked, std::vector<int>{2});
  EXPECT_EQ(o->selected_id(), 30);

  // Mouse: open, click the disabled row (stays open), then the first row.
  click(tree, {150, 120});
  ASSERT_TRUE(o->is_popup_open());
  const Rect2 list = o->popup_rect();
  EXPECT_GE(list.position.y, 140.0f) << "the list opens below the button";
  // The sum treats the list as three equal rows between 4 px margins at top and bottom. The middle
  // of the second row, the disabled one, is then 1.5 rows down, and that of the first is 0.5.
  const float row = (list.size.y - 8.0f) / 3.0f;
  click(tree, {list.position.x + 20, list.position.y + 4 + row * 1.5f});
  EXPECT_TRUE(o->is_popup_open()) << "a disabled item cannot be picked";
  click(tree, {list.position.x + 20, list.position.y + 4 + row * 0.5f});
  EXPECT_FALSE(o->is_popup_open());
  EXPECT_EQ(picked, (std::vector<int>{2, 0}));

  click(tree, {150, 120});
  ASSERT_TRUE(o->is_popup_open());
  // This click closes the list without picking, so the count of picks stays at two.
  click(tree, {1000, 600});
  EXPECT_FALSE(o->is_popup_open()) << "a click outside closes";
  EXPECT_EQ(picked.size(), 2u);
}

// --- Text fields and other inputs -------------------------------------------------------------------

TEST(UiLineEdit, MaxLengthCountsCodePointsAndTypingSwallowsKeys) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  auto* e = tree.root()->make_child<LineEdit>("Name");
  e->set_rect({0, 0, 300, 40});
  e->set_max_length(4);
  std::vector<std::string> changes, submits;
  e->text_changed.connect_untargeted([&](std::string t) { changes.push_back(t); });
  e->text_submitted.connect_untargeted([&](std::string t) { submits.push_back(t); });
  e->grab_focus();

  // The key goes down before the text and up after it, as in real typing; neither half may reach
  // the listener while the field has focus.
  tree.dispatch_input(InputEvent::key_event(Key::E, true));
  type(tree, U"é\u00e9ab");
  tree.dispatch_input(InputEvent::key_event(Key::E, false));
  // The field already holds its four code points, so this letter is refused and sends no change
  // signal; the count of changes stays at 4.
  type(tree, U"z");
  EXPECT_EQ(e->text(), "\u00e9\u00e9ab") << "four code points fit although they are six bytes";
  EXPECT_EQ(e->length(), 4u);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_TRUE(listener->unhandled_keys.empty()) << "a typing key does not reach game shortcuts";

  // The caret stands at the end after typing. Left puts it between "a" and "b", so Backspace
  // removes the "a".
  tap(tree, Key::Left);
  tap(tree, Key::Backspace);
  EXPECT_EQ(e->text(), "\u00e9\u00e9b");
  tap(tree, Key::Home);
  // Delete takes the first letter as a whole, both of its bytes, and leaves valid text behind.
  tap(tree, Key::Delete);
  EXPECT_EQ(e->text(), "\u00e9b");
  tap(tree, Key::End);
  type(tree, U"\x07");  // a control character types nothing
  EXPECT_EQ(e->text(), "\u00e9b");
  tap(tree, Key::Enter);
  EXPECT_EQ(submits, std::vector<std::string>{"\u00e9b"});
  tap(tree, Key::Escape);
  EXPECT_EQ(listener->unhandled_keys, std::vector<Key>{Key::Escape}) << "Escape passes on";

  e->set_text("toolongname");
  EXPECT_EQ(e->text(), "tool") << "set_text is cut to the max length too";
}

TEST(UiCheckBox, ToggledSignalAndSilentSet) {
  SceneTree tree;
  auto* cb = tree.root()->make_child<CheckBox>("Music", "Music");
  // Only the position is set, so the box has to bring its own size, large enough to contain the
  // click at (5, 5).
  cb->set_position({0, 0});
  std::vector<bool> seen;
  cb->toggled.connect_untargeted([&](bool on) { seen.push_back(on); });
  // The box starts out on without a signal, so the click turns it off and Space turns it on again:
  // false, then true.
  cb->set_pressed_no_signal(true);
  EXPECT_TRUE(cb->is_pressed());
  EXPECT_TRUE(seen.empty());
  click(tree, {5, 5});
  EXPECT_FALSE(cb->is_pressed());
  cb->grab_focus();
  tap(tree, Key::Space);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(UiSpinBox, StepsClampsAndTakesUpDownWhileFocused) {
  SceneTree tree;
  auto* s = tree.root()->make_child<SpinBox>("Volume");
  s->set_min(0);
  s->set_max(10);
  s->set_step(0.5);
  s->set_prefix("Vol");
  std::vector<double> seen;
  // Connected before the first value is set, because set_value() does send the signal, unlike the
  // option list's select().
  s->value_changed.connect_untargeted([&](double v) { seen.push_back(v); });
  // With a step of 0.5 the nearest stops around 3.3 are 3.0 and 3.5, and 3.5 is closer.
  s->set_value(3.3);
  EXPECT_DOUBLE_EQ(s->value(), 3.5) << "snapped to the step";
  EXPECT_EQ(s->display_text(), "Vol 3.5");
  s->grab_focus();
  // From 3.5 one step up gives 4.0, and two steps down give 3.5 and 3.0; each change is reported.
  tap(tree, Key::Up);
  tap(tree, Key::Down);
  tap(tree, Key::Down);
  EXPECT_EQ(seen, (std::vector<double>{3.5, 4.0, 3.5, 3.0}));
  // A value past the maximum is brought back to 10, not refused.
  s->set_value(99);
  EXPECT_DOUBLE_EQ(s->value(), 10.0);
}

// --- Dialog ----------------------------------------------------------------------------------------

TEST(UiDialog, ModalBlocksOthersAndReportsTheAnswer) {
  SceneTree tree;
  auto* listener = tree.root()->make_child<Listener>();
  auto* behind = button_at(tree.root(), "Behind", {10, 10, 100, 40});
  behind->add_shortcut(Key::B);
  int behind_n = 0, yes = 0, no = 0;
  behind->pressed.connect_untargeted([&] { ++behind_n; });
  auto* d = tree.root()->make_child<ConfirmationDialog>("Abandon");
  d->set_title("Abandon run?");
  d->set_text("Your shards will be lost.");
  d->confirmed.connect_untargeted([&] { ++yes; });
  d->canceled.connect_untargeted([&] { ++no; });
  // Gives the dialog a focus to take away, so that its return can be checked once the dialog
  // closes.
  behind->grab_focus();

  d->popup_centered();
  EXPECT_TRUE(d->is_open());
  EXPECT_TRUE(d->ok_button()->has_focus());
  const Rect2 panel = d->panel()->global_rect();
  // The expected centre is the middle of a 1280 by 720 view; the tolerance of one pixel leaves
  // room for rounding.
  EXPECT_NEAR(panel.center().x, 640.0f, 1.0f);
  EXPECT_NEAR(panel.center().y, 360.0f, 1.0f);

  // The point lies inside the button behind the dialog, so without the modal block this click
  // would fire it.
  click(tree, {50, 30});
  tap(tree, Key::B);
  EXPECT_EQ(behind_n, 0) << "neither clicks nor shortcuts reach controls behind a modal";
  EXPECT_EQ(listener->unhandled_clicks, 0) << "the click behind the modal is eaten";

  // Escape counts as the answer no: it sends canceled and closes the dialog.
  tap(tree, Key::Escape);
  EXPECT_EQ(no, 1);
  EXPECT_FALSE(d->is_open());
  EXPECT_TRUE(behind->has_focus()) << "focus goes back where it was";

  // Opening it a second time shows that the first answer left nothing behind. Focus goes right to
  // Cancel and left again to OK, so Enter confirms.
  d->popup_centered();
  tap(tree, Key::Right);
  EXPECT_TRUE(d->cancel_button()->has_focus());
  tap(tree, Key::Left);
  tap(tree, Key::Enter);
  EXPECT_EQ(yes, 1);
  tap(tree, Key::B);
  EXPECT_EQ(behind_n, 1) << "with the dialog closed the shortcut works again";
}
