#include "gui/qt/QtAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <limits>

#include "gui/qt/QtForm.h"
#include "gui/qt/QtLabel.h"

namespace gui::qt {
namespace {

// The label that stands for the form at the keyboard: its first, the digits.
QLabel* FirstLabel(QWidget& form) {
  for (QObject* child : form.children()) {
    if (auto* label = dynamic_cast<LabelWidget*>(child)) return label;
  }
  return nullptr;
}

// The minutes a time text ("h:mm") shows; 0 for any other text.
qlonglong MinutesOf(const QString& text) {
  const QStringList parts = text.trimmed().split(QChar(':'));
  if (parts.size() != 2) return 0;
  bool hoursRead = false;
  bool minutesRead = false;
  const qlonglong hours = parts[0].toLongLong(&hoursRead);
  const qlonglong minutes = parts[1].toLongLong(&minutesRead);
  return hoursRead && minutesRead ? hours * 60 + minutes : 0;
}

// The digits. A spin button, because Page Up and Page Down step it; read-only, because typing
// does not set it. Screen readers speak a focused spin button's text when its value changes,
// so the text is the time as shown and the value the minutes it stands for. It has no name of
// its own: the text is what it says, and a name would be spoken beside it.
class DigitsAccessible : public QAccessibleWidget,
                         public QAccessibleValueInterface,
                         public QAccessibleTextInterface {
 public:
  explicit DigitsAccessible(QLabel& digits)
      : QAccessibleWidget(&digits, QAccessible::SpinBox), label(digits) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? Shown() : QString();
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.focused = widget()->window()->hasFocus();
    state.readOnly = true;
    return state;
  }

  // The value: the minutes shown.
  [[nodiscard]] QVariant currentValue() const override { return MinutesOf(Shown()); }
  void setCurrentValue(const QVariant& /*value*/) override {}
  [[nodiscard]] QVariant maximumValue() const override {
    return std::numeric_limits<qlonglong>::max();
  }
  [[nodiscard]] QVariant minimumValue() const override { return 0; }
  [[nodiscard]] QVariant minimumStepSize() const override { return 1; }

  // The text: what the digits show, without a caret or a selection.
  void selection(int /*index*/, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
  void removeSelection(int /*index*/) override {}
  void setSelection(int /*index*/, int /*startOffset*/, int /*endOffset*/) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  [[nodiscard]] QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown();
    if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
    if (startOffset < 0 || startOffset > endOffset) return {};
    return shown.mid(startOffset, endOffset - startOffset);
  }
  [[nodiscard]] int characterCount() const override { return static_cast<int>(Shown().size()); }
  [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
  [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  [[nodiscard]] QString Shown() const { return label.text(); }

  QLabel& label;
};

// Shown while the window asks for attention, with the caption of that moment as its words.
class AttentionNotice : public QAccessibleInterface {
 public:
  explicit AttentionNotice(QWidget& window) : form(&window) {}

  // Returns whether the words changed.
  bool Show(bool visible) {
    shown = visible;
    if (!visible || !form || words == form->windowTitle()) return false;
    words = form->windowTitle();
    return true;
  }

  [[nodiscard]] bool Shown() const { return shown; }

  [[nodiscard]] bool isValid() const override { return !form.isNull(); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override { return form ? form->windowHandle() : nullptr; }
  [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override {
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return form ? QAccessible::queryAccessibleInterface(form.data()) : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override {
    return -1;
  }
  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? words : QString();
  }
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
  [[nodiscard]] QRect rect() const override {
    return form ? QRect(form->mapToGlobal(QPoint(0, 0)), form->size()) : QRect();
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !shown;
    state.readOnly = true;
    return state;
  }

 private:
  QPointer<QWidget> form;
  QString words;
  bool shown = false;
};

// The form's window: a frame (Qt gives a plain top-level widget the filler role), named by its
// caption as every window is, with the notification as its last child and the digits as the
// child that has the keyboard.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget& form) : QAccessibleWidget(&form, QAccessible::Window) {}
  ~FormAccessible() override {
    if (notice != nullptr) QAccessible::deleteAccessibleInterface(noticeId);
  }
  FormAccessible(const FormAccessible&) = delete;
  FormAccessible& operator=(const FormAccessible&) = delete;
  FormAccessible(FormAccessible&&) = delete;
  FormAccessible& operator=(FormAccessible&&) = delete;

  // Made when a client first walks the children or the window first asks for attention.
  [[nodiscard]] AttentionNotice& Notice() const {
    if (notice == nullptr) {
      notice = new AttentionNotice(*widget());
      noticeId = QAccessible::registerAccessibleInterface(notice);  // the cache owns it
    }
    return *notice;
  }

  [[nodiscard]] bool NoticeShown() const { return notice != nullptr && notice->Shown(); }

  [[nodiscard]] int childCount() const override { return QAccessibleWidget::childCount() + 1; }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    return index == QAccessibleWidget::childCount() ? &Notice() : QAccessibleWidget::child(index);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == notice ? QAccessibleWidget::childCount()
                                               : QAccessibleWidget::indexOfChild(child);
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    QLabel* digits = widget()->hasFocus() ? FirstLabel(*widget()) : nullptr;
    return digits != nullptr ? QAccessible::queryAccessibleInterface(digits) : nullptr;
  }

 private:
  mutable AttentionNotice* notice = nullptr;
  mutable QAccessible::Id noticeId = 0;
};

QAccessibleInterface* CreateAccessible(const QString& /*className*/, QObject* object) {
  if (auto* form = dynamic_cast<FormWidget*>(object)) return new FormAccessible(*form);
  auto* label = dynamic_cast<LabelWidget*>(object);
  if (label != nullptr && FirstLabel(*label->window()) == label) {
    return new DigitsAccessible(*label);
  }
  return nullptr;  // Qt's own
}

}  // namespace

void InstallAccessibleObjects() { QAccessible::installFactory(&CreateAccessible); }

void AccessibleTextChanged(QLabel& label) {
  if (!QAccessible::isActive() || FirstLabel(*label.window()) != &label) return;
  QAccessibleValueChangeEvent event(&label, MinutesOf(label.text()));
  QAccessible::updateAccessibility(&event);
}

void AccessibleFocusIn(QWidget& form) {
  if (!QAccessible::isActive()) return;
  // Qt tells the bus that the form has the keyboard after this, from the same call: the digits
  // say so once that is done, so that they are the last word.
  QMetaObject::invokeMethod(
      &form,
      [&form] {
        QLabel* digits = FirstLabel(form);
        if (digits == nullptr || !form.hasFocus()) return;
        QAccessibleEvent event(digits, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
      },
      Qt::QueuedConnection);
}

void AccessibleAttention(QWidget& form, bool shown) {
  if (!QAccessible::isActive()) return;
  auto* frame = dynamic_cast<FormAccessible*>(QAccessible::queryAccessibleInterface(&form));
  if (frame == nullptr || shown == frame->NoticeShown()) return;
  AttentionNotice& notice = frame->Notice();
  if (notice.Show(shown)) {
    // Clients that read the notice before keep its name until told.
    QAccessibleEvent renamed(&notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  QAccessibleEvent event(&notice, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&event);
}

}  // namespace gui::qt
