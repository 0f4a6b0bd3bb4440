#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Material {
  std::string name;
  Color color = Color::White();
};

// Draws its object with a material. `material()` gives this renderer's own copy of the
// shared material, made on first use and reused afterwards.
class Renderer : public Component {
 public:
  FrameHook frameHooks() const override { return FrameHook::None; }
  std::shared_ptr<Material> sharedMaterial;
  std::shared_ptr<Material> material();
  bool hasOwnMaterial() const { return own_ != nullptr; }

 private:
  std::shared_ptr<Material> own_;
};

// A flat band along a polyline in the ground plane (a road, a marking), drawn in its
// material's colour.
class LineRenderer : public Renderer {
 public:
  std::vector<Vec3> positions;
  float width = 1;
  bool loop = false;  // the last point joins the first
};

class AudioSource : public Component {
 public:
  FrameHook frameHooks() const override { return FrameHook::None; }
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  std::string clip;
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

// Graphics quality levels by index.
class Quality {
 public:
  int level() const { return level_; }
  void SetLevel(int index, bool applyExpensiveChanges);
  const std::vector<std::string>& names() const { return names_; }
  int changes() const { return changes_; }

 private:
  int level_ = 1;
  int changes_ = 0;
  std::vector<std::string> names_{"Low", "Medium", "High"};
};

namespace QualitySettings {
int GetQualityLevel();
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
}  // namespace QualitySettings

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct GUIStyle {
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Color textColor = Color::White();
};

struct GuiLabel {
  Rect rect;
  std::string text;
  GUIStyle style;
};

// Immediate-mode GUI: the labels drawn in this frame's GUI pass.
class Gui {
 public:
  void BeginPass() { labels_.clear(); }
  void Add(GuiLabel l) { labels_.push_back(std::move(l)); }
  const std::vector<GuiLabel>& labels() const { return labels_; }

 private:
  std::vector<GuiLabel> labels_;
};

namespace GUI {
void Label(Rect rect, std::string text, const GUIStyle& style);
}

}  // namespace engine
