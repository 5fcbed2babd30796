/*
 * Keeps owned components in the order of their adoption and finds them by exact name, looking only
 * at direct children.
 */
#include "gui/Component.h"

#include "gui/FormDescription.h"

namespace gui {

void TComponent::ApplyProperty(const FormDescriptionProperty& property) {
  if (property.Name == "Name") {
    Name = property.AsString();
    return;
  }
  property.Fail("unknown property '" + property.Name + "' of " + ClassName());
}

TComponent& TComponent::Adopt(std::unique_ptr<TComponent> component) {
  ownedComponents.push_back(std::move(component));
  return *ownedComponents.back();
}

// Frees the newest first, so a component can still rely on those adopted before it while it goes.
void TComponent::DestroyComponents() {
  while (!ownedComponents.empty()) ownedComponents.pop_back();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (const auto& component : ownedComponents) {
    if (component->Name == name) return component.get();
  }
  return nullptr;
}

}  // namespace gui
