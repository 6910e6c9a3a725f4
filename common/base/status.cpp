/*
 * Merges results so the first failure wins: next counts only after a success.
 */
#include "common/base/status.h"

namespace ox {

Status KeepFirstFailure(const Status& current, const Status& next) { return current.ok() ? next : current; }

}  // namespace ox
