#pragma once
// How an instant is written in a JSON document: the coders of the data model
// take the form of the document they belong to.
namespace stridelog {

enum class JsonDateForm {
    secondsSinceReference, // a number: seconds since 2001-01-01T00:00:00Z
    iso8601, // a string: "2024-03-07T10:00:00Z" (whole seconds, UTC)
};

} // namespace stridelog
