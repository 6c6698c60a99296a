//===- Origin.h - Where a registered pipeline or pass comes from ----------===//
#ifndef VGP_C_INTERFACE_ORIGIN_H
#define VGP_C_INTERFACE_ORIGIN_H

#include "vorn/RegistrationOrigin.h"

namespace vgp::c_interface {

/// The plugin's name and version; both empty for one built in.
using Origin = vorn::RegistrationOrigin;

/// The origin of a pipeline's or a pass's registry entry.
template <typename Info> Origin originOf(const Info &info) { return info.getOrigin(); }

} // namespace vgp::c_interface

#endif
