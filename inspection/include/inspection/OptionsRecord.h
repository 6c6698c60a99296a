//===- OptionsRecord.h - Any options record, as inspection takes it -------===//
#ifndef VGP_INSPECTION_OPTIONSRECORD_H
#define VGP_INSPECTION_OPTIONSRECORD_H

#include "vorn/PassOptions.h"

namespace vgp {

/// An options record of any pipeline or pass, reached through the framework
/// base that every record derives from and that owns its options.
using OptionsRecord = vorn::detail::PassOptions;

/// One option of a record, as the framework sees it.
using OptionBase = OptionsRecord::OptionBase;

} // namespace vgp

#endif
