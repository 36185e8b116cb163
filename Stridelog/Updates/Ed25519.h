#pragma once
// Checks an Ed25519 signature over the exact bytes of a message with
// OpenSSL 3. Any malformed key or signature is simply not valid.
#include <QByteArray>

namespace stridelog::Ed25519 {

inline constexpr int publicKeyLength = 32;
inline constexpr int signatureLength = 64;

bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

} // namespace stridelog::Ed25519
