/*
 * Holds the process-wide symbol resolver and text field factory in function-local statics, built
 * on first use, so static initialisers in other source files can set or read them.
 */
#include "runtime/display/ClipDef.h"

namespace rt {

namespace {
std::shared_ptr<SymbolResolver>& resolverSlot() {
    static std::shared_ptr<SymbolResolver> slot;
    return slot;
}
TextFieldFactory& factorySlot() {
    static TextFieldFactory slot;
    return slot;
}
}  // namespace

void setSymbolResolver(std::shared_ptr<SymbolResolver> resolver) {
    resolverSlot() = std::move(resolver);
}
// Null before a resolver is set or after it is cleared.
SymbolResolver* symbolResolver() {
    return resolverSlot().get();
}

void setTextFieldFactory(TextFieldFactory factory) {
    factorySlot() = std::move(factory);
}
const TextFieldFactory& textFieldFactory() {
    return factorySlot();
}

}  // namespace rt
