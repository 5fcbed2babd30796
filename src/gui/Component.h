#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Types.h"

namespace gui {

class FormDescriptionProperty;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  TObject(TObject&&) = delete;
  TObject& operator=(TObject&&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, Word& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// A named part of a form. The owner keeps its components alive and frees them with itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : Owner(owner) {}

  [[nodiscard]] virtual const char* ClassName() const = 0;

  // Sets one property from the form description; throws Exception naming an unknown one.
  virtual void ApplyProperty(const FormDescriptionProperty& property);

  std::string Name;
  TComponent* const Owner;

  // Takes ownership of a component that names this one as its owner.
  TComponent& Adopt(std::unique_ptr<TComponent> component);
  [[nodiscard]] TComponent* FindComponent(const std::string& name) const;
  [[nodiscard]] const std::vector<std::unique_ptr<TComponent>>& Components() const {
    return ownedComponents;
  }

 protected:
  // For owners whose own window must outlive the windows of their components.
  void DestroyComponents();

 private:
  std::vector<std::unique_ptr<TComponent>> ownedComponents;
};

}  // namespace gui
