//===- Export.h - Visibility of the support library's interface -----------===//
//
// Everything is built with hidden visibility; QUOR_API marks what the support
// library exports from its shared image.
//
//===----------------------------------------------------------------------===//
#ifndef QUOR_EXPORT_H
#define QUOR_EXPORT_H

#define QUOR_API __attribute__((visibility("default")))

#endif
