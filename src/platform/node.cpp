/*
 * Keeps the tree's links and works out what a node inherits. A parent shares ownership of its
 * children, while parent_ is a bare back pointer that adding, removing and destruction keep in
 * step. The global getters walk up to the root on each call and cache nothing.
 */
#include "platform/node.h"

#include <algorithm>

namespace qv {

uint64_t Node::next_order_ = 0;

Node::~Node() {
  // A child also held elsewhere outlives this node and must not point back at it.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Node::add_child(std::shared_ptr<Node> child) {
  if (!child || child.get() == this) return;
  // `child` is held by value, so leaving the old parent cannot destroy it.
  if (child->parent_) child->parent_->remove_child(child.get());
  child->parent_ = this;
  child->order_ = next_order_++;
  children_.push_back(child);
  child->entered_tree();
}

void Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  (*it)->parent_ = nullptr;
  children_.erase(it);
}

std::vector<Node*> Node::ordered_children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) { return a->z < b->z; });
  return out;
}

Transform2D Node::global_transform() const {
  Transform2D t = transform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->transform() * t;
  return t;
}

Color Node::global_modulate() const {
  Color c = modulate;
  for (const Node* p = parent_; p; p = p->parent_) c = p->modulate * c;
  return c;
}

bool Node::visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible) return false;
  return true;
}

int Node::global_z() const {
  int total = 0;
  for (const Node* n = this; n; n = n->parent_) total += n->z;
  return total;
}

void Node::process_tree(double dt) {
  process(dt);
  // Copy: a callback may add or remove children.
  auto kids = children_;
  // A child removed during the pass stays alive in the copy and is still processed.
  for (auto& c : kids) c->process_tree(dt);
}

}  // namespace qv
