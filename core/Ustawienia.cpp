/*
 * Opens QSettings at the program's settings root: the native registry on Windows, a user-scope INI
 * file elsewhere. One variant descends into the current profile's group first; the shared one does
 * not.
 */
#include "core/Ustawienia.h"

#include "core/Globalne.h"

namespace rpr {

namespace {
std::unique_ptr<QSettings> korzen() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Halvasoft\\Reparant"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Halvasoft"), QStringLiteral("Reparant"));
#endif
}
}  // namespace

std::unique_ptr<QSettings> OtworzUstawienia(const QString& sekcja) {
    auto s = korzen();
    // An empty profile name falls to the group "Domyslny", so profile settings never land at the
    // shared root.
    s->beginGroup(ProfilRejestru.isEmpty() ? QStringLiteral("Domyslny") : ProfilRejestru);
    if (!sekcja.isEmpty()) s->beginGroup(sekcja);
    return s;
}

std::unique_ptr<QSettings> OtworzUstawieniaWspolne(const QString& sekcja) {
    auto s = korzen();
    if (!sekcja.isEmpty()) s->beginGroup(sekcja);
    return s;
}

}  // namespace rpr
