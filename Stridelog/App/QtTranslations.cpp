/*
 * Holds at most one installed QTranslator. follow drops the current one first, then loads and
 * installs the next, and the member takes ownership only once both steps have worked, so after a
 * false return installedFile is empty.
 */
#include "Stridelog/App/QtTranslations.h"

#include "Platform/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace stridelog {

QtTranslations::QtTranslations(std::optional<QString> folder)
    : folder_(folder ? *folder : QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
}

QtTranslations::~QtTranslations()
{
    remove();
}

void QtTranslations::remove()
{
    // The application object may already be gone when this runs from the destructor; the
    // translator is freed either way.
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
}

bool QtTranslations::follow(const Locale& language)
{
    remove();
    // English is Qt's own language: nothing to install.
    const QString code = language.languageCode();
    if (code.isEmpty() || code == QLatin1String("en") || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_pt_BR", then "qtbase_pt": the region's own catalogue first.
    const std::optional<QString> region = language.regionCode();
    const bool loaded = (region && translator->load(QStringLiteral("qtbase_%1_%2").arg(code, *region), folder_))
        || translator->load(QStringLiteral("qtbase_") + code, folder_);
    if (!loaded || !QCoreApplication::installTranslator(translator.get()))
        return false;
    // The application keeps just a raw pointer, so this member must keep the translator alive
    // until remove has uninstalled it.
    translator_ = std::move(translator);
    return true;
}

std::optional<QString> QtTranslations::installedFile() const
{
    if (!translator_)
        return std::nullopt;
    return translator_->filePath();
}

} // namespace stridelog
