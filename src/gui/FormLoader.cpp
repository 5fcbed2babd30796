/*
 * Builds a form from its description. Load fetches and parses the resource, and LoadFrom applies
 * the form's own properties, creates the children, resolves the popup menu and then runs Loaded
 * and OnCreate before showing the window. Handlers and declared components come from the derived
 * class through pure virtual methods, so loading must wait until the derived form is fully
 * constructed. An error at any step throws and leaves the rest undone.
 */
#include "gui/Form.h"

#include <cctype>
#include <string>

#include "gui/Application.h"
#include "gui/Label.h"
#include "gui/Menus.h"
#include "gui/Timer.h"

// The form description's loader: reads the resource, creates the described components, binds
// them to the form's fields and applies their properties.

namespace gui {
namespace {

std::string UpperCase(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void TForm::Load() {
  const std::string resourceName = UpperCase(ClassName());
  const std::vector<std::byte> bytes = application.Platform().LoadResource("RCDATA", resourceName);
  std::string text;
  text.reserve(bytes.size());
  for (const std::byte b : bytes) text.push_back(static_cast<char>(b));
  const std::string sourceName = "form description " + resourceName;
  LoadFrom(ReadFormDescription(text, sourceName), sourceName);
}

void TForm::LoadFrom(const DescribedObject& description, const std::string& sourceName) {
  if (description.ClassName != ClassName()) {
    throw DescriptionError(sourceName, description.Line,
                           "describes " + description.ClassName + ", not " + ClassName());
  }
  Name = description.Name;
  const HandlerLookup handlers = [this](const std::string& name) { return FindHandler(name); };
  for (const DescribedProperty& property : description.Properties) {
    // The form's properties come before its children because a label with ParentFont copies the
    // form's font as it stands at that moment. The property object holds only references, all of
    // which outlive the call.
    ApplyProperty(FormDescriptionProperty(property, sourceName, handlers));
  }
  CreateChildren(description, nullptr, sourceName, handlers);
  if (!pendingPopupMenu.empty()) {
    // The cast also yields null for a component of another class, so a wrong kind and an unknown
    // name share one error.
    popupMenu = dynamic_cast<TPopupMenu*>(FindComponent(pendingPopupMenu));
    if (popupMenu == nullptr) {
      throw DescriptionError(
          sourceName, pendingPopupMenuLine,
          "PopupMenu names '" + pendingPopupMenu + "', which is no popup menu here");
    }
  }
  Loaded();
  if (OnCreate) OnCreate(this);
  // Shown last, so that changes made in OnCreate are in place before the window appears.
  peer->SetVisible(visible);
}

void TForm::CreateChildren(const DescribedObject& description, TPopupMenu* parentMenu,
                           const std::string& sourceName, const HandlerLookup& handlers) {
  for (const DescribedObject& child : description.Children) {
    // Always throws, so after the chain of class checks below the component is known to be set.
    const auto fail = [&](const std::string& message) {
      throw DescriptionError(sourceName, child.Line, message);
    };
    // Menu items are adopted by the form too, so an item may not share its name with a label.
    if (FindComponent(child.Name) != nullptr) fail("a second object named '" + child.Name + "'");
    std::unique_ptr<TComponent> component;
    if (child.ClassName == "TMenuItem") {
      if (parentMenu == nullptr) fail("menu item '" + child.Name + "' outside a popup menu");
      component = std::make_unique<TMenuItem>(this);
    } else if (parentMenu != nullptr) {
      fail("'" + child.Name + "' of class " + child.ClassName + " inside a popup menu");
    } else if (child.ClassName == "TLabel") {
      component = std::make_unique<TLabel>(*this);
    } else if (child.ClassName == "TTimer") {
      component = std::make_unique<TTimer>(this, application);
    } else if (child.ClassName == "TPopupMenu") {
      component = std::make_unique<TPopupMenu>(*this);
    } else {
      fail("unknown class " + child.ClassName + " of object '" + child.Name + "'");
    }
    // BindComponent is given nothing but the component, so the name must be set first.
    component->Name = child.Name;
    TComponent& added = Adopt(std::move(component));
    if (!BindComponent(added)) {
      fail("unknown object '" + child.Name + "' of class " + child.ClassName + " in " +
           ClassName());
    }
    for (const DescribedProperty& property : child.Properties) {
      added.ApplyProperty(FormDescriptionProperty(property, sourceName, handlers));
    }
    if (auto* item = dynamic_cast<TMenuItem*>(&added)) {
      // The parent menu cannot be null here, as an item outside a menu was refused above.
      parentMenu->Add(*item);
    }
    if (!child.Children.empty()) {
      if (dynamic_cast<TPopupMenu*>(&added) == nullptr) {
        fail("'" + child.Name + "' of class " + child.ClassName + " cannot hold objects");
      }
      // Recursion goes one level down at most: a menu accepts only items, and items cannot hold
      // objects.
      CreateChildren(child, dynamic_cast<TPopupMenu*>(&added), sourceName, handlers);
    }
  }
}

}  // namespace gui
