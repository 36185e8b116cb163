#pragma once
// The rule language that remote flags and in-app messages share: a rule is a
// JSON object whose known keys ("rollout", build, version and OS bounds,
// channels, locales, install age, launch count) must all hold for this
// installation. Unknown keys, values of the wrong kind and fractional numbers
// impose nothing. Pure functions, any thread.
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Json/ORVJSONValue.h"

namespace orv::ORVTargeting {

// Whether the installation satisfies the rule; `key` seeds the rollout.
bool matches(const ORVTargetingContext& context, const ORVJSONValue::Object& rule, const QString& key);
// 0...99: the first four bytes of SHA-256("<installID>:<key>"), big-endian, mod 100.
int bucket(const ORVTargetingContext& context, const QString& key);
// -1, 0 or 1: numeric components first, then a release above its
// pre-releases, then the labels with digit runs ordered as numbers.
int compareVersions(const QString& a, const QString& b);

} // namespace orv::ORVTargeting
