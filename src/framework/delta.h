// What the provider and the reconcile handler say about one refused change: the
// kind of change, the record's fields with their new, old and current values,
// and the error, with the actions a handler may choose.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/value.h"
#include "framework/field.h"

namespace cobranca::framework {

enum class TUpdateKind { ukModify, ukInsert, ukDelete };

// In the order the reconcile dialog numbers them.
enum class TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

// One field of the refused record. A value left empty (nullopt) is unassigned:
// no new value for a field the change did not touch, no old value for an
// insert, no current value when the database agrees with the old one.
struct TDeltaField {
  std::string name;
  TFieldType type = TFieldType::String;
  TFieldKind kind = TFieldKind::Data;
  TProviderFlags flags = pfInUpdate | pfInWhere;
  std::optional<db::Value> new_value;
  std::optional<db::Value> old_value;
  std::optional<db::Value> cur_value;
};

struct TDeltaRecord {
  std::string dataset_name;
  std::vector<TDeltaField> fields;
  TDeltaField* Find(const std::string& name);
};

class EReconcileError : public std::runtime_error {
 public:
  explicit EReconcileError(const std::string& message, std::string error_context = {})
      : std::runtime_error(message), context(std::move(error_context)) {}
  std::string context;  // where it happened, when known
};

using TReconcileErrorEvent =
    std::function<void(TDeltaRecord& record, const EReconcileError& error, TUpdateKind kind, TReconcileAction& action)>;

}  // namespace cobranca::framework
