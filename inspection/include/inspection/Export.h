//===- Export.h - Visibility of the inspection library's interface --------===//
#ifndef VGP_INSPECTION_EXPORT_H
#define VGP_INSPECTION_EXPORT_H

#define VGP_INSPECTION_API __attribute__((visibility("default")))

#endif
