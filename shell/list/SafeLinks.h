#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace rpr::list {

// Links and mail addresses stored in the database, opened through the UI services.

// The address a stored web text may open: http or https only; a bare host gets "http://".
// Empty for anything else (another scheme, no host).
QUrl webAddress(const QString& text);
// Opens a stored web address; another scheme is refused with a message. False when nothing opened.
bool openWebAddress(const QString& text);
// Starts a new mail to a stored address (nothing without an at sign); the address goes
// percent-encoded into a mailto: link, so "?", "&" or line breaks add no header.
bool composeMailTo(const QString& address);

// Runs `f` (exceptions to the application's handler) on each mouse click released on the widget
// (a clickable label of a link or mail address).
void onClick(QWidget* w, std::function<void()> f);

}  // namespace rpr::list
