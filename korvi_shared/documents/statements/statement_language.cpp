/*
 * Captures the interface's language as a value, so a statement keeps one language throughout.
 */
#include "korvi_shared/documents/statements/statement_language.h"

#include "korvi_shared/l10n/s_logic_lookup.h"

namespace korvi::statements_a4 {

StatementLanguage StatementLanguage::current() { return {interfaceLanguage().value_or(SLanguage::Arabic)}; }

}  // namespace korvi::statements_a4
