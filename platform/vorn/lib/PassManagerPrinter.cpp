//===- PassManagerPrinter.cpp - Pipelines and records as text -------------===//
#include "vorn/PassManagerPrinter.h"

#include "KebabCase.h"
#include "vorn/PassOptions.h"

#include <optional>

using quor::StringRef;

namespace vorn {

namespace {

/// Writes each field as `name=value`, one space between. Given an
/// `onField`, it instead hands over each field's value text on its own.
class FieldTextPrinter final : public PassFieldVisitor {
public:
  using FieldTextHandler = quor::function_ref<void(StringRef name, StringRef valueText)>;

  explicit FieldTextPrinter(quor::raw_ostream &os) : os(os) {}
  // `valueStream` must write into `valueText`: values go in through the stream and are read back
  // from the string.
  FieldTextPrinter(quor::raw_ostream &valueStream, std::string &valueText, FieldTextHandler onField)
      : os(valueStream), valueText(&valueText), onField(onField) {}
  // A field is handed over when the next one starts, so the last one has only the destructor to
  // deliver it. The stream, the string and the handler must outlive the printer.
  ~FieldTextPrinter() override { handOverPendingField(); }

  void visitField(StringRef name, bool value) override {
    start(name) << (value ? "true" : "false");
  }
  void visitField(StringRef name, int32_t value) override { start(name) << value; }
  void visitField(StringRef name, uint32_t value) override { start(name) << value; }
  void visitField(StringRef name, StringRef value) override {
    detail::printStringValue(start(name), value);
  }
  void visitField(StringRef name, quor::ArrayRef<std::string> value) override {
    detail::printStringListValue(start(name), value);
  }

private:
  // Returns the stream the caller writes the value to. With a handler, fields a=true and b=3 go
  // like this: start("b") hands over ("a", "true") and empties the buffer, then the destructor
  // hands over ("b", "3").
  quor::raw_ostream &start(StringRef name) {
    if (onField) {
      handOverPendingField();
      pendingField = name;
      return os;
    }
    if (!first)
      os << ' ';
    first = false;
    return os << name << '=';
  }

  void handOverPendingField() {
    if (!onField || !pendingField.data())
      return;
    // Text still buffered in the stream would be missing from `*valueText`.
    os.flush();
    (*onField)(pendingField, *valueText);
    valueText->clear();
    pendingField = StringRef();
  }

  quor::raw_ostream &os;
  bool first = true;
  std::string *valueText = nullptr;
  std::optional<FieldTextHandler> onField;
  // A view of the visitor's name, which must stay valid until the handover; null data means no
  // field is waiting.
  StringRef pendingField;
};

// `indent` is the column of the closing parenthesis; the caller has already placed the cursor for
// the opening name. Manager m at indent 0 with a recordless pass p prints `m(`, then `  p,`, then
// `)`.
void printManager(const OpPassManager &manager, quor::raw_ostream &os, size_t indent) {
  os << manager.getOpName() << "(";
  quor::ArrayRef<OpPassManager::Entry> entries = manager.getEntries();
  for (const OpPassManager::Entry &entry : entries) {
    os << '\n';
    os.indent(indent + 2);
    if (const OpPassManager *nested = entry.getNested()) {
      printManager(*nested, os, indent + 2);
    } else {
      const Pass &pass = *entry.getPass();
      os << pass.getArgument();
      if (pass.hasRecord()) {
        os << '{';
        printPassFields(pass, os);
        os << '}';
      }
    }
    // The last element too: any element line can go or move.
    os << ',';
  }
  // An empty manager stays on one line, as `name()`.
  if (!entries.empty()) {
    os << '\n';
    os.indent(indent);
  }
  os << ')';
}

} // namespace

std::string toKebabCase(StringRef camelCase) {
  std::string kebab;
  kebab.reserve(camelCase.size() + 4);
  for (size_t i = 0; i < camelCase.size(); ++i) {
    if (detail::startsKebabWord(camelCase.data(), camelCase.size(), i))
      kebab += '-';
    kebab += detail::toLowerAscii(camelCase[i]);
  }
  return kebab;
}

void printPassFields(const Pass &pass, quor::raw_ostream &os) {
  FieldTextPrinter printer(os);
  pass.walkFields(printer);
}

// `valueText` is reused from field to field, so `onField` must copy what it wants to keep. The
// printer is declared last so that its destructor, which delivers the final field, runs while the
// stream and string still exist.
void forEachPassFieldText(const Pass &pass,
                          quor::function_ref<void(StringRef name, StringRef valueText)> onField) {
  std::string valueText;
  quor::raw_string_ostream valueStream(valueText);
  FieldTextPrinter printer(valueStream, valueText, onField);
  pass.walkFields(printer);
}

void printPassManager(const OpPassManager &manager, quor::raw_ostream &os) {
  printManager(manager, os, 0);
  os << '\n';
}

} // namespace vorn
