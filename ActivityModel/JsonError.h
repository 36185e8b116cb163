#pragma once
// Why a value could not be read from or written to JSON. Decoders of the data
// model report the same four kinds of defect a JSON coder distinguishes, with
// the path of keys that leads to the defect and a readable description.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace stridelog {

class JsonDecodingError : public std::runtime_error {
public:
    enum class Kind {
        typeMismatch, // a value of another JSON type than expected
        valueNotFound, // null where a value is required
        keyNotFound, // a required member is missing
        dataCorrupted, // the value has the right type but is not acceptable
    };

    JsonDecodingError(Kind kind, QStringList codingPath, QString description);

    Kind kind() const { return kind_; }
    const QStringList& codingPath() const { return codingPath_; }
    const QString& description() const { return description_; }

private:
    Kind kind_;
    QStringList codingPath_;
    QString description_;
};

class JsonEncodingError : public std::runtime_error {
public:
    enum class Kind {
        invalidValue, // a number that is not finite, or a value JSON cannot hold
    };

    JsonEncodingError(Kind kind, QStringList codingPath, QString description);

    Kind kind() const { return kind_; }
    const QStringList& codingPath() const { return codingPath_; }
    const QString& description() const { return description_; }

private:
    Kind kind_;
    QStringList codingPath_;
    QString description_;
};

} // namespace stridelog
