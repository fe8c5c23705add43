/*
 * Moves each running tween one step per frame and writes the eased scale and alpha straight to its
 * node. Starting a tween records the node's id with its current scale and alpha, and the per-frame
 * pass looks that id up again, so no node pointer is held between frames. Finished callbacks are
 * collected during the pass and run once the list is no longer being walked.
 */
#include "platform/tween.h"

#include <algorithm>

namespace plat {

// Progress is clamped but the result need not stay within 0 to 1: OutBack at t = 0.5 gives about
// 1.088, overshooting before it settles at 1.
double ease_value(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    case Ease::OutBack: {
      const double c1 = 1.70158, c3 = c1 + 1.0, u = t - 1.0;
      return 1.0 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

TweenId TweenService::start(CanvasItem* node, const TweenSpec& spec) {
  if (!node) return 0;
  // The start values below come from what the node shows now, so a replacement carries on from
  // mid-tween without a jump.
  cancel_for(node);
  Running r;
  r.id = next_id_++;
  r.node = node->id();
  auto* n2d = dynamic_cast<Node2D*>(node);
  r.from_scale = n2d ? n2d->scale() : Vec2{1.0f, 1.0f};
  r.from_alpha = node->modulate().a;
  r.spec = spec;
  tweens_.push_back(std::move(r));
  return tweens_.back().id;
}

void TweenService::cancel(TweenId id) {
  std::erase_if(tweens_, [&](const Running& r) { return r.id == id; });
}

void TweenService::cancel_for(const Node* node) {
  if (!node) return;
  const NodeId nid = node->id();
  std::erase_if(tweens_, [&](const Running& r) { return r.node == nid; });
}

bool TweenService::is_running(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Running& r) { return r.id == id; });
}

void TweenService::after_process(SceneTree& /*tree*/, double delta) {
  std::vector<std::function<void()>> finished;
  for (std::size_t i = 0; i < tweens_.size();) {
    Running& r = tweens_[i];
    auto* item = dynamic_cast<CanvasItem*>(node_from_id(r.node));
    if (!item || item->is_queued_for_deletion()) {  // the tween ends with its node
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!item->can_process()) {
      ++i;
      continue;
    }
    r.elapsed += delta;
    // A duration of zero or less finishes on the first pass that can process the node.
    const double t = r.spec.duration > 0.0 ? r.elapsed / r.spec.duration : 1.0;
    const float k = static_cast<float>(ease_value(r.spec.ease, t));
    if (auto* n2d = dynamic_cast<Node2D*>(item))
      n2d->set_scale(r.from_scale + (r.spec.to_scale - r.from_scale) * k);
    // The colour is read afresh each frame so that only alpha is overwritten.
    Color m = item->modulate();
    m.a = r.from_alpha + (r.spec.to_alpha - r.from_alpha) * k;
    item->set_modulate(m);
    if (t >= 1.0) {
      if (r.spec.on_done) finished.push_back(std::move(r.spec.on_done));
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // Callbacks run after the pass, so they may start or cancel tweens freely.
  for (auto& fn : finished) fn();
}

TweenId tween_scale_alpha(CanvasItem* node, Vec2 to_scale, float to_alpha, double duration,
                          std::function<void()> on_done, Ease ease) {
  if (!node || !node->tree()) return 0;
  TweenSpec spec;
  spec.to_scale = to_scale;
  spec.to_alpha = to_alpha;
  spec.duration = duration;
  spec.ease = ease;
  spec.on_done = std::move(on_done);
  return node->tree()->service<TweenService>().start(node, spec);
}

}  // namespace plat
