//===- PassLibraryText.cpp - The pass library as text ---------------------===//
#include "inspection/TextFormat.h"

namespace vgp {

namespace {

// Ends with a newline, so the callers can append another heading or the indented field lines
// directly.
std::string passHeading(const vorn::PassInfo &pass) {
  return pass.getName().str() + "\n    " + pass.getSummary().str() +
         "\n    constructor: " + pass.getConstructorName().str() +
         ", record: " + (pass.hasRecord() ? pass.getRecordName().str() : "none") +
         "\n    origin: " + originText(pass.getOrigin()) + '\n';
}

} // namespace

// Plugin "extra" with version "1.2" reads "plugin extra 1.2".
std::string originText(const vorn::RegistrationOrigin &origin) {
  return origin.isBuiltIn() ? "built in" : "plugin " + origin.plugin + " " + origin.version;
}

std::string passLibraryText(const vorn::PassInfoList &passes) {
  std::string text;
  for (const vorn::PassInfo &pass : passes)
    text += passHeading(pass);
  return text;
}

std::string passInfoText(const vorn::PassInfo &pass) {
  std::string text = passHeading(pass);
  // With no fields the word "none" stands on the heading line of the list, and nothing follows it.
  if (pass.getFields().empty())
    return text + "    fields: none\n";
  text += "    fields:\n";
  // The default is the registry's own text, not a value read from a created pass as in the JSON
  // form. An empty text is shown as '' so that the default does not look left out.
  for (const vorn::PassFieldInfo &field : pass.getFields())
    text += "      " + field.name + " (" + vorn::getPassFieldTypeName(field.type).str() +
            ", default: " + (field.defaultText.empty() ? "''" : field.defaultText) + ")\n";
  return text;
}

} // namespace vgp
