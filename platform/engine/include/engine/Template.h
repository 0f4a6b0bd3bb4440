#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// An authored object ("prefab"): a builder that fills a fresh root object with its
// components, fields and children. Instantiate runs it and then creates the components.
class Template {
 public:
  using Builder = std::function<void(GameObject& root)>;
  Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)), id_(NextId()) {}
  const std::string& name() const { return name_; }
  void Build(GameObject& root) const { build_(root); }
  // Unique per template made in this process (a freed template's address can be reused).
  std::uint64_t id() const { return id_; }

 private:
  static std::uint64_t NextId();
  std::string name_;
  Builder build_;
  std::uint64_t id_;
};

// Editor references to templates; empty means none was set.
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Builder build) {
  return std::make_shared<const Template>(std::move(name), std::move(build));
}

// A new instance, appended as the last child of `parent` when given. Its components are
// created (and awake) when this returns, unless a build is in progress.
Ref<GameObject> Instantiate(const Template& t, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);

// The template as an asset: one never-awakened instance per world whose components can be
// read (for example an id field) without instantiating.
Ref<GameObject> TemplateAsset(const Template& t);

}  // namespace engine
