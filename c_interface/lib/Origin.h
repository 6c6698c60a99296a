//===- Origin.h - Where a registered pipeline or pass comes from ----------===//
#ifndef VGP_C_INTERFACE_ORIGIN_H
#define VGP_C_INTERFACE_ORIGIN_H

#include <string>

namespace vgp::c_interface {

/// The plugin's name and version; both empty for one built in.
struct Origin {
  std::string plugin;
  std::string version;
};

template <typename Info> Origin originOf(const Info &) { return {}; }

} // namespace vgp::c_interface

#endif
