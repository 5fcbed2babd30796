#include "gui/Form.h"

#include <cctype>
#include <string_view>

#include "gui/Application.h"
#include "gui/Exception.h"
#include "gui/Label.h"
#include "gui/Menus.h"
#include "gui/Timer.h"

namespace gui {
namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const std::vector<std::string_view> BorderStyleNames{"bsNone",   "bsSingle",     "bsSizeable",
                                                     "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const std::vector<std::string_view> FormStyleNames{"fsNormal", "fsStayOnTop"};
const std::vector<std::string_view> WindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
const std::vector<std::string_view> PositionNames{"poDesigned", "poDefault", "poDefaultPosOnly",
                                                  "poDefaultSizeOnly", "poScreenCenter"};

}  // namespace

TForm::TForm(TApplication& app)
    : TComponent(nullptr), application(app), peer(app.Platform().CreateForm(*this)) {}

// The components' windows live inside the form's, so they go first.
TForm::~TForm() { DestroyComponents(); }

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
    ApplyProperty(FormDescriptionProperty(property, sourceName, handlers));
  }
  CreateChildren(description, nullptr, sourceName, handlers);
  if (!pendingPopupMenu.empty()) {
    popupMenu = dynamic_cast<TPopupMenu*>(FindComponent(pendingPopupMenu));
    if (popupMenu == nullptr) {
      throw DescriptionError(
          sourceName, pendingPopupMenuLine,
          "PopupMenu names '" + pendingPopupMenu + "', which is no popup menu here");
    }
  }
  Loaded();
  if (OnCreate) OnCreate(this);
  peer->SetVisible(visible);
}

void TForm::CreateChildren(const DescribedObject& description, TPopupMenu* parentMenu,
                           const std::string& sourceName, const HandlerLookup& handlers) {
  for (const DescribedObject& child : description.Children) {
    const auto fail = [&](const std::string& message) {
      throw DescriptionError(sourceName, child.Line, message);
    };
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
      parentMenu->Add(*item);
    }
    if (!child.Children.empty()) {
      if (dynamic_cast<TPopupMenu*>(&added) == nullptr) {
        fail("'" + child.Name + "' of class " + child.ClassName + " cannot hold objects");
      }
      CreateChildren(child, dynamic_cast<TPopupMenu*>(&added), sourceName, handlers);
    }
  }
}

void TForm::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Caption") {
    SetCaption(property.AsString());
  } else if (name == "ClientWidth") {
    SetClientSize({property.AsInt(), clientSize.Height});
  } else if (name == "ClientHeight") {
    SetClientSize({clientSize.Width, property.AsInt()});
  } else if (name == "Left") {
    designPosition.X = property.AsInt();
  } else if (name == "Top") {
    designPosition.Y = property.AsInt();
  } else if (name == "Color") {
    SetColor(property.AsColor());
  } else if (name == "Hint") {
    hint = property.AsString();
  } else if (name == "ShowHint") {
    showHint = property.AsBool();
  } else if (name == "PopupMenu") {
    pendingPopupMenu = property.AsIdentifier();
    pendingPopupMenuLine = property.Line();
  } else if (name == "BorderStyle") {
    SetBorderStyle(property.AsEnum<TFormBorderStyle>(BorderStyleNames));
  } else if (name == "FormStyle") {
    SetFormStyle(property.AsEnum<TFormStyle>(FormStyleNames));
  } else if (name == "WindowState") {
    if (property.AsEnum<TWindowState>(WindowStateNames) != TWindowState::wsNormal) {
      property.Fail("only a normal window state can be described");
    }
  } else if (name == "Position") {
    position = property.AsEnum<TPosition>(PositionNames);
  } else if (name == "TransparentColor") {
    SetTransparentColor(property.AsBool());
  } else if (name == "TransparentColorValue") {
    SetTransparentColorValue(property.AsColor());
  } else if (name == "Visible") {
    visible = property.AsBool();
  } else if (name == "PixelsPerInch") {
    pixelsPerInch = property.AsInt();
    if (pixelsPerInch != TFont::DesignPixelsPerInch) property.Fail("PixelsPerInch must be 96");
  } else if (name == "TextHeight") {
    textHeight = property.AsInt();
  } else if (name == "OnCreate") {
    OnCreate = property.AsNotifyEvent();
  } else if (name == "OnKeyDown") {
    OnKeyDown = property.AsKeyEvent();
  } else if (name == "OnKeyUp") {
    OnKeyUp = property.AsKeyEvent();
  } else if (name == "OnKeyPress") {
    OnKeyPress = property.AsKeyPressEvent();
  } else if (!Font.ApplyProperty(property)) {
    TComponent::ApplyProperty(property);
  }
}

void TForm::SetCaption(const std::string& text) {
  if (caption == text) return;
  caption = text;
  peer->SetCaption(caption);
}

void TForm::SetClientSize(TSize size) {
  clientSize = size;
  peer->SetClientSize(size);
}

void TForm::SetColor(TColor value) {
  color = value;
  peer->SetColor(value);
  for (const auto& component : Components()) {
    if (auto* label = dynamic_cast<TLabel*>(component.get())) label->ParentColorChanged();
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (borderStyle == style) return;
  borderStyle = style;
  peer->SetBorderStyle(style);
}

void TForm::SetFormStyle(TFormStyle style) {
  if (formStyle == style) return;
  formStyle = style;
  peer->SetFormStyle(style);
}

TWindowState TForm::WindowState() const { return peer->WindowState(); }

void TForm::SetTransparentColor(bool enabled) {
  if (transparentColor == enabled) return;
  transparentColor = enabled;
  peer->SetTransparentColor(transparentColor, transparentColorValue);
}

void TForm::SetTransparentColorValue(TColor key) {
  if (transparentColorValue == key) return;
  transparentColorValue = key;
  if (transparentColor) peer->SetTransparentColor(true, key);
}

void TForm::SetVisible(bool value) {
  visible = value;
  peer->SetVisible(value);
}

HWND TForm::Handle() const { return peer->Handle(); }

void TForm::Refresh() { peer->Repaint(); }

void TForm::Close() {
  peer->SetVisible(false);
  Closed();
}

void TForm::KeyDown(Word key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TForm::KeyUp(Word key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TForm::KeyPress(char key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TForm::ContextPopup(TPoint screen) {
  if (popupMenu != nullptr) popupMenu->Popup(screen);
}

void TForm::Closed() {
  if (application.MainForm() == this) application.Terminate();
}

}  // namespace gui
