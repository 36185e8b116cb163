#pragma once
// Values fixed when the application is built: the support service's ingest key
// and its two service addresses. The ingest key is never written to a log.
#include <QString>

namespace orv::build {

// The publishable ingest key baked in from the build (empty when the build
// carries none, which keeps the support kit off).
QString ingestKey();

// Whether the baked-in key can be sent at all: not empty and made only of
// visible ASCII characters, so it can never break a request header.
bool hasUsableIngestKey();
bool isUsableIngestKey(const QString& key);

// The service addresses of the live and the test environment (scheme and
// host only, no path).
QString liveServiceAddress();
QString testServiceAddress();

} // namespace orv::build
