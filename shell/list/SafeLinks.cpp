/*
 * Turns texts stored as web or mail addresses into links the UI services open, and runs callbacks
 * on clicks. webAddress accepts only http or https, openWebAddress shows an error for anything
 * else before passing the result to ui().openUrl, and onClick leaves a filter object owned by the
 * widget.
 */
#include "shell/list/SafeLinks.h"

#include <QEvent>
#include <QRegularExpression>
#include <QWidget>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"

namespace rpr::list {

QUrl webAddress(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // "name:" before anything but a port number is a scheme of its own.
    static const QRegularExpression scheme(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const auto m = scheme.match(t);
    if (m.hasMatch()) {
        const QString s = m.captured(1).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https")) return {};
    } else {
        t.prepend(QLatin1String("http://"));
    }
    const QUrl url(t, QUrl::StrictMode);
    // A text such as "http:" passes the scheme test but has no host, so it is refused here.
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url;
}

bool openWebAddress(const QString& text) {
    // Blank text fails silently; only non-blank text that is not a web address gets the message.
    if (text.trimmed().isEmpty()) return false;
    const QUrl url = webAddress(text);
    if (url.isEmpty()) {
        KomunikatBledu(
            QStringLiteral("Nie można otworzyć adresu \"%1\".\r\nOtwierane są tylko strony "
                           "internetowe (http lub https).")
                .arg(text.trimmed()),
            QStringLiteral("Błąd"));
        return false;
    }
    return ui().openUrl(url);
}

bool composeMailTo(const QString& address) {
    if (!address.contains(QLatin1Char('@'))) return false;
    Wiadomosc mail;
    mail.do_ << address.trimmed();
    return ui().composeMail(mail);
}

namespace {
class Click : public QObject {
public:
    Click(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) {
        w->installEventFilter(this);
    }
    // Returns false, so the widget still handles the release itself; a release of any mouse button
    // fires f_.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) Bezpiecznie(f_);
        return false;
    }

private:
    std::function<void()> f_;
};
}  // namespace

void onClick(QWidget* w, std::function<void()> f) {
    new Click(w, std::move(f));
}

}  // namespace rpr::list
