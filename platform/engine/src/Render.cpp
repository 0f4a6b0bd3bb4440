/*
 * Gives a renderer its own material on demand, and passes quality changes and GUI labels to the
 * current World.
 */
#include "engine/Render.h"

#include "engine/World.h"

namespace engine {

std::shared_ptr<Material> Renderer::material() {
  // Copied once, on first use: a sharedMaterial assigned later does not replace the copy.
  if (!own_) own_ = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material{});
  return own_;
}

void Quality::SetLevel(int index, bool /*applyExpensiveChanges*/) {
  if (index < 0 || index >= static_cast<int>(names_.size())) return;
  level_ = index;
  // Counts accepted calls, even one that sets the level already in force; an index out of range
  // changes nothing.
  ++changes_;
}

namespace QualitySettings {
int GetQualityLevel() { return World::Current().quality().level(); }
void SetQualityLevel(int index, bool applyExpensiveChanges) {
  World::Current().quality().SetLevel(index, applyExpensiveChanges);
}
}  // namespace QualitySettings

namespace GUI {
void Label(Rect rect, std::string text, const GUIStyle& style) {
  World::Current().gui().Add({rect, std::move(text), style});
}
}  // namespace GUI

}  // namespace engine
