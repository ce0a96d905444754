// The heroine: a boned cut-out figure posed by hand every frame.
//
// The rig is one canvas item. Bones are skeleton-space transforms computed by
// `pose`; pieces (sprites cut from two sheets, skin capsules, drawn layers) hang
// on bones and are recorded into the rig's draw list back to front: by z, and at
// equal z in tree order (a bone's child bones before its own pieces, both in the
// order they were added). The rig's own tint is inherited through the node tree;
// a piece's tint (the far side's shade) colours that piece only.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/spark_sheet.h"
#include "platform/canvas_item.h"

namespace qv {

class LunarSpark : public CanvasItem {
 public:
  static constexpr const char* SUIT = spark_sheet::SUIT;
  static constexpr const char* FACES = spark_sheet::FACES;
  // The smallest sheets that hold every region below; a smaller sheet is not used at all.
  static constexpr Vec2 SUIT_SIZE{1709, 881};
  static constexpr Vec2 FACES_SIZE{1533, 977};

  // Sheet regions (pixels).
  static constexpr const Rect (&HEADS)[4] = spark_sheet::HEADS;
  static constexpr Rect TAIL[2] = {{1088, 2, 332, 508}, {991, 520, 542, 446}};
  static constexpr Rect SHIRT{99, 12, 296, 429};
  static constexpr Rect BELT{475, 106, 385, 299};
  static constexpr Rect LEG{984, 12, 259, 435};
  static constexpr Rect CALF{1466, 11, 176, 424};
  static constexpr Rect SHOE{63, 502, 357, 338};
  static constexpr Rect SLEEVE{525, 478, 269, 383};
  static constexpr Rect HAND{983, 504, 263, 353};
  static constexpr Rect MALLET = spark_sheet::MALLET;
  static constexpr Rect SHAFT{1480, 622, 120, 259};
  static constexpr Rect MALLET_HEAD{1390, 455, 319, 170};

  // Lengths in skeleton units.
  static constexpr float THIGH = 98, SHIN = 107, UPPER = 140, FORE = 132, GRIP = 34;
  static constexpr float STRIDE = 422;  // step length of the walk cycle
  static constexpr float SOLE = 104;    // ankle height above the ground
  // Throw phases.
  static constexpr float WINDUP = 0.24f, CONTACT = 0.5f;

  // Alpha ramps of the cut-out shader: body pieces and face pieces.
  static constexpr Vec2 BODY_CUT{0.859f, 0.944f};
  static constexpr Vec2 FACE_CUT{0.125f, 0.91f};
  static constexpr Color FAR_SPRITE = Color::rgb(0xc2b8ca);
  static constexpr Color FAR_SKIN = Color::rgb(0xd9c5cb);

  // Bones in the order of creation; a side's six limb bones follow its thigh.
  struct Bone {
    enum : int {
      HIPS, SPINE, NECK, HEAD, PONYTAIL, BELT,
      FAR_THIGH, FAR_SHIN, FAR_FOOT, FAR_UPPER, FAR_ARM, FAR_HAND,
      NEAR_THIGH, NEAR_SHIN, NEAR_FOOT, NEAR_UPPER, NEAR_ARM, NEAR_HAND,
      SPRING, COUNT
    };
  };
  static constexpr int SKELETON = -1;  // the parent of `HIPS`; pieces on it draw in skeleton space
  enum Side : int { FAR = 0, NEAR = 1 };
  enum Limb : int { THIGH_BONE, SHIN_BONE, FOOT_BONE, UPPER_BONE, ARM_BONE, HAND_BONE };
  static constexpr int limb(Side side, Limb part) {
    return int(side == FAR ? Bone::FAR_THIGH : Bone::NEAR_THIGH) + int(part);
  }

  struct BoneInfo {
    std::string name;
    int parent = SKELETON;
    float length = 0;
    std::vector<int> bones;  // child bones, in the order they were added
  };

  struct Piece {
    enum class Kind { Sprite, Capsule, Drawn };
    Kind kind = Kind::Sprite;
    int bone = SKELETON;
    int z = 0;
    bool visible = true;
    Color tint;  // this piece only
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    // Sprite: `region` of `sheet`, its top-left corner at `offset` in the piece's frame.
    TextureRef sheet;
    Rect region;
    Vec2 offset;
    Vec2 cut;
    TextureRef view;  // the clipped region; empty when the sheet lacks it
    // Capsule: half widths at the bone's origin and far end, and its length along +y.
    float a = 0, b = 0, span = 0;
    // Drawn: records itself on the canvas in the piece's frame.
    std::function<void(CanvasItem&)> paint;

    void show_region(Rect r);
  };

  // Steam puffs while a burst runs, drawn in the head's frame.
  struct Breath {
    float time = 0, heat = 0;
    void paint(CanvasItem& c) const;
  };

  // Battle accents around the figure, drawn in skeleton space.
  struct CatchInk {
    // How far above the crown (in rig units) the hurt stars turn: clear of the helmet.
    static constexpr float HURT_STAR_RISE = -150;
    Vec2 palm, crown;
    float release = 0, progress = 0, receive = 0, hurt = 0, heat = 0, fury = 0, time = 0;
    void paint(CanvasItem& c) const;
  };

  struct Skeleton {
    std::string name = "SparkSkeleton";
    Vec2 scale{1, 1};
    Transform2D transform() const { return Transform2D::scaling(scale); }
  };

  // Builds the figure and poses it once at rest. A second call does nothing.
  void setup();
  // Canvas point of a skeleton point in the parent's coordinates; ignores the
  // rig's rotation and the squash of a turn.
  Vec2 place(Vec2 p) const;
  // One frame of animation; see the pose steps in the source.
  void pose(float dt, float velocity, float dir, float heat, float burst, float attack, float surge);

  // Builders.
  int bone(const std::string& name, int parent, float span);
  Piece* stamp(int bone, const TextureRef& sheet, Rect region, Vec2 pivot, Vec2 scale, int z, float rotation,
               bool far);
  Piece* between(int bone, Rect region, Vec2 start, Vec2 end, float scale_x, float scale_y, int z, bool far);
  Piece* skin(int bone, float length, float r1, float r2, int z, bool far);
  Piece* drawn(int bone, int z, std::function<void(CanvasItem&)> paint);

  // Pose helpers, all on skeleton-space points (bones exist once `setup` ran).
  void joint(int id, Vec2 p, float angle);
  Vec2 at(int id, Vec2 p) const;
  static Vec2 bend(Vec2 p, Vec2 end, float l, float r, float pole);
  static float down(Vec2 p, Vec2 q);
  static float curve(float a, float b, float t);
  static float pulse(float t, float a, float b, float c);
  struct FootPose {
    float x, y, pitch;
  };
  static FootPose foot_curve(float t);
  void leg(Side side, float t, Vec2 hip, float weight, float kick);
  void arm(Side side, Vec2 shoulder, Vec2 goal, float hand_angle);

  const std::vector<BoneInfo>& bones() const { return bones_; }
  int bone_index(const std::string& name) const;  // -1 when there is no such bone
  const std::vector<Transform2D>& bones_abs() const { return bones_abs_; }
  // Transform of a bone's frame in the rig's own coordinates (skeleton flip included).
  Transform2D bone_transform(int id) const;
  const std::vector<std::unique_ptr<Piece>>& pieces() const { return pieces_; }
  // The pieces in the order they draw, hidden ones included.
  const std::vector<Piece*>& draw_order();

  void draw() override;

  // Pieces other owners show, hide or rescale after `pose` (or call queue_redraw after changing them).
  Piece* hammer = nullptr;  // mallet shaft
  Piece* bell = nullptr;    // mallet head
  Piece* face = nullptr;
  Piece* tail = nullptr;
  Piece* steam = nullptr;
  Piece* accents17 = nullptr;  // made at the first pose with the battle layer on
  Piece* far_lower = nullptr;  // far forearm capsule
  Piece* far_joint = nullptr;  // far upper-arm capsule
  Breath breath;
  CatchInk ink;
  Skeleton sk;

  // Battle layer: off below 0, else the hurt flash still to run (seconds).
  float impact17 = -1;

  // Pose state.
  float facing = 1, turn = 0, s_time = 0, free_step = 0;
  int state = 0;  // face: 0 calm, 1 eyes shut, 2 strained, 3 fury
  float vigor = 0, jog = 0, cycle = 0, blink_time = 2.2f;
  float tail_angle = 0, tail_spin = 0;
  std::optional<Vec2> free_hand;  // lagging goal of the far hand
  // Outputs, in skeleton space.
  Vec2 head_at, contact_point, grip_point, anchor;

 private:
  Piece* add(std::unique_ptr<Piece> piece);

  bool built_ = false;
  TextureRef suit_, faces_;
  std::vector<BoneInfo> bones_;
  std::vector<Transform2D> bones_abs_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  std::vector<Piece*> order_;
  bool order_dirty_ = true;
};
using Spark = LunarSpark;

}  // namespace qv
