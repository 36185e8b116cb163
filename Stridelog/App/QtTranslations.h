#pragma once
// Qt's own texts in the language the interface shows: its file dialogs and
// standard buttons, and the key names of shortcuts in menus ("Strg+S" for a
// German reader). Qt's catalogue "qtbase" for that language is read from
// Qt's translations folder (Debian's qt6-translations-l10n) and installed on
// the application, replacing the one before; without a catalogue for the
// language (or the folder) Qt stays in English. Main thread, with a
// QCoreApplication.
#include <QString>

#include <memory>
#include <optional>

class QTranslator;

namespace stridelog {

class Locale;

class QtTranslations {
public:
    // Qt's installed translations folder unless another is given.
    explicit QtTranslations(std::optional<QString> folder = std::nullopt);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Installs the catalogue for `language` (its language, then its
    // language alone) and removes the earlier one; false when Qt has none.
    bool follow(const Locale& language);
    // The file installed now; none while Qt shows English.
    std::optional<QString> installedFile() const;

private:
    void remove();

    QString folder_;
    std::unique_ptr<QTranslator> translator_;
};

} // namespace stridelog
