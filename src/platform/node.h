// The scene tree: nodes with z order, visibility, inherited tint, position and scale.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/math2d.h"

namespace qv {

struct InputEvent {
  enum class Type { TouchDown, TouchUp, TouchDrag, MouseDown, MouseUp, MouseMotion, KeyDown, KeyUp,
                    Paused, FocusLost, Resumed, BackRequest, Resize, Quit };
  Type type = Type::MouseMotion;
  int finger = 0;        // touch index; the mouse uses its button (MouseButton)
  Vec2 pos;              // window pixels
  Key key = Key::NONE;
  bool repeat = false;
};

class Node {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::string name;
  int z = 0;                    // relative to the parent's z
  bool visible = true;
  Color modulate;               // inherited by the children
  Color self_modulate;          // this node only
  Vec2 position;
  Vec2 scale{1, 1};
  float rotation = 0;

  void add_child(std::shared_ptr<Node> child);
  void remove_child(Node* child);
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  Node* parent() const { return parent_; }

  // Children in draw order: by z, then by insertion.
  std::vector<Node*> ordered_children() const;

  Transform2D transform() const { return Transform2D::make(position, rotation, scale); }
  Transform2D global_transform() const;
  Color global_modulate() const;  // product of the ancestors' and own modulate (not self_modulate)
  bool visible_in_tree() const;
  int global_z() const;

  virtual void process(double dt) {}
  // Returns true when the event was consumed.
  virtual bool input(const InputEvent& e) { return false; }
  // Called once when the node is added under a parent.
  virtual void entered_tree() {}

  // Runs process() on this node and then on its children, depth first.
  void process_tree(double dt);

  virtual bool is_canvas_item() const { return false; }

 private:
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  uint64_t order_ = 0;
  static uint64_t next_order_;
};

}  // namespace qv
