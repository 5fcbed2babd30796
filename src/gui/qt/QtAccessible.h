#pragma once

#include <QLabel>
#include <QWidget>

namespace gui::qt {

// What a screen reader finds through the accessibility bus: the form's window as a frame named
// by its caption, its first label as the object that has the keyboard (a read-only spin button
// whose text and value are the time it shows), and a notification shown while the window asks
// for attention. Nothing of it is built, and no event is sent, until a client has asked for the
// bus (QAccessible::isActive()).

// Lets Qt ask for these objects; cheap, and done once before the first window.
void InstallAccessibleObjects();

// The label's text has changed: a client hears the new text as the value of the focused object.
void AccessibleTextChanged(QLabel& label);

// The form has the keyboard: the label that stands for it is the focused object.
void AccessibleFocusIn(QWidget& form);

// The window asks for attention (or stops): the notification with its caption at that moment is
// shown (or hidden), which a screen reader speaks whichever window has the keyboard.
void AccessibleAttention(QWidget& form, bool shown);

}  // namespace gui::qt
