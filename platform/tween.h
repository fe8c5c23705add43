// Tweens: a node's scale and opacity animated together over a time.
//
// A tween belongs to its node: it advances on the frame clock while the node
// can process (so it holds still under a pause that stops its node), and it
// ends silently, without its callback, when the node is freed.
#pragma once

#include <functional>
#include <vector>

#include "platform/canvas.h"
#include "platform/scene_tree.h"

namespace plat {

enum class Ease : std::uint8_t { Linear, OutQuad, InQuad, InOutQuad, OutBack };
double ease_value(Ease ease, double t);  // t in [0, 1]

struct TweenSpec {
  Vec2 to_scale{1.0f, 1.0f};
  float to_alpha = 1.0f;  // the node's modulate alpha
  double duration = 0.25; // seconds
  Ease ease = Ease::OutQuad;
  std::function<void()> on_done;
};

using TweenId = std::uint64_t;

class TweenService : public TreeService {
 public:
  int order() const override { return 20; }
  // Starts a tween on a Node2D (scale and alpha) or any CanvasItem (alpha only).
  // A new tween on the same node replaces the old one (whose callback is dropped).
  TweenId start(CanvasItem* node, const TweenSpec& spec);
  void cancel(TweenId id);
  void cancel_for(const Node* node);
  bool is_running(TweenId id) const;
  std::size_t running_count() const { return tweens_.size(); }

  void after_process(SceneTree& tree, double delta) override;

 private:
  struct Running {
    TweenId id;
    NodeId node;
    Vec2 from_scale;
    float from_alpha;
    TweenSpec spec;
    double elapsed = 0.0;
  };
  std::vector<Running> tweens_;
  TweenId next_id_ = 1;
};

// Shorthand: tree.service<TweenService>().start(node, spec).
TweenId tween_scale_alpha(CanvasItem* node, Vec2 to_scale, float to_alpha, double duration,
                          std::function<void()> on_done = {}, Ease ease = Ease::OutQuad);

}  // namespace plat
