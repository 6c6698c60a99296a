//===- RegistrationOrigin.h - Where a pipeline or pass comes from ---------===//
#ifndef VORN_REGISTRATIONORIGIN_H
#define VORN_REGISTRATIONORIGIN_H

#include <string>

namespace vorn {

/// Where a registered pipeline or pass comes from: the name and version of
/// the plugin that registered it, both empty for one registered by the
/// program itself (built in).
struct RegistrationOrigin {
  std::string plugin;
  std::string version;

  bool isBuiltIn() const { return plugin.empty(); }

  friend bool operator==(const RegistrationOrigin &a, const RegistrationOrigin &b) {
    return a.plugin == b.plugin && a.version == b.version;
  }
  friend bool operator!=(const RegistrationOrigin &a, const RegistrationOrigin &b) {
    return !(a == b);
  }
};

} // namespace vorn

#endif
