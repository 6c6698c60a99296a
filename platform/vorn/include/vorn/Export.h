//===- Export.h - Visibility of the framework's interface -----------------===//
#ifndef VORN_EXPORT_H
#define VORN_EXPORT_H

#define VORN_API __attribute__((visibility("default")))

#endif
