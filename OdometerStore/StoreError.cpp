/*
 * Turns errors into the short public texts the store logs. An error comes in as a reference or as
 * an exception_ptr; the pointer form rethrows it to recover its type and passes the caught
 * reference on to the other overload, which tries the known types in turn and falls back to the
 * type's own name. StoreError builds its text once, at construction, so that what() only hands out
 * a stored string. The unshortened text comes from a separate function.
 */
#include "OdometerStore/StoreError.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/Migrations.h"
#include "OdometerStore/SingleInstanceLock.h"
#include "Platform/Json.h"

#include <typeinfo>

namespace stridelog {

namespace {

QString jsonDecodeKindName(json::JsonDecodeError::Kind kind)
{
    switch (kind) {
    case json::JsonDecodeError::Kind::typeMismatch:
        return QStringLiteral("typeMismatch");
    case json::JsonDecodeError::Kind::valueNotFound:
        return QStringLiteral("valueNotFound");
    case json::JsonDecodeError::Kind::keyNotFound:
        return QStringLiteral("keyNotFound");
    case json::JsonDecodeError::Kind::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    }
    return QString();
}

} // namespace

QString storeErrorKindName(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::sqlite:
        return QStringLiteral("sqlite");
    case StoreError::Kind::anotherInstance:
        return QStringLiteral("anotherInstance");
    case StoreError::Kind::readOnly:
        return QStringLiteral("readOnly");
    case StoreError::Kind::closed:
        return QStringLiteral("closed");
    case StoreError::Kind::invalidDiagonal:
        return QStringLiteral("invalidDiagonal");
    case StoreError::Kind::schemaTooOld:
        return QStringLiteral("schemaTooOld");
    }
    return QString();
}

// description() runs while the object is still being built. It reads kind_ and sqlite_, which the
// class declares before what_, so both are set by then; declaring what_ ahead of them would have
// it read members that do not exist yet.
StoreError::StoreError(Kind kind)
    : kind_(kind)
    , what_(description().toStdString())
{
}

StoreError::StoreError(SQLiteError error)
    : kind_(Kind::sqlite)
    , sqlite_(std::move(error))
    , what_(description().toStdString())
{
}

QString StoreError::description() const
{
    // The carried error decides, not the kind: a StoreError made from Kind::sqlite alone has none
    // and reads "StoreError.sqlite".
    if (sqlite_)
        return sqlite_->description();
    return QStringLiteral("StoreError.") + storeErrorKindName(kind_);
}

QString describeStoreError(const std::exception& error)
{
    if (const auto* sqlite = dynamic_cast<const SQLiteError*>(&error))
        return sqlite->description();
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    if (const auto* codec = dynamic_cast<const HeatGridCodecError*>(&error))
        return QString::fromLatin1(codec->what()); // "HeatGridCodec.Error.<case>"
    if (const auto* file = dynamic_cast<const FileSystemError*>(&error))
        return file->publicDescription();
    if (const auto* decoding = dynamic_cast<const json::JsonDecodeError*>(&error))
        return QStringLiteral("JsonDecodeError.") + jsonDecodeKindName(decoding->kind());
    if (dynamic_cast<const Migrations::AdoptionError*>(&error))
        return QStringLiteral("Migrations.AdoptionError.unrecognisedSchema");
    if (const auto* lock = dynamic_cast<const SingleInstanceLock::Failure*>(&error)) {
        if (lock->kind() == SingleInstanceLock::Failure::Kind::heldElsewhere)
            return QStringLiteral("SingleInstanceLock.Failure.heldElsewhere");
        // The kind left is unavailable, which carries the errno: 13 gives "POSIX 13".
        return QStringLiteral("POSIX ") + QString::number(lock->errorNumber());
    }
    // Any other error: its type as the domain; it carries no code.
    return QString::fromLatin1(typeid(error).name()) + QStringLiteral(" 0");
}

// The pointer must hold an exception, since rethrowing a null one is undefined. Catching by
// reference keeps the dynamic type that the casts in the other overload depend on.
QString describeStoreError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describeStoreError(e);
    } catch (...) {
        // Something thrown that is no std::exception, an int for example, has neither a what() nor
        // a type to test here.
        return QStringLiteral("unknown 0");
    }
}

QString fullErrorDescription(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace stridelog
