/*===- vorn-gpu-pipelines-c/vorn-gpu-pipelines.h - The C interface ---------===*
 *
 * The C interface of vorn-gpu-pipelines, for programs in any language that
 * can call C: libvorn-gpu-pipelines-c.so.1 (-lvorn-gpu-pipelines-c). Plain
 * C11, valid C++ as well. docs/c-api.md describes it.
 *
 *   common.h     status, errors, strings, versions: the conventions
 *   catalogue.h  registering pipelines, plugins, listing what is registered
 *   pipeline.h   a built pipeline: read, print, steps, JSON, fingerprint
 *   edit.h       edits of a built pipeline
 *   compare.h    diff and explain
 *
 *===----------------------------------------------------------------------===*/
#ifndef VORN_GPU_PIPELINES_C_VORN_GPU_PIPELINES_H
#define VORN_GPU_PIPELINES_C_VORN_GPU_PIPELINES_H

#include "vorn-gpu-pipelines-c/catalogue.h"
#include "vorn-gpu-pipelines-c/common.h"
#include "vorn-gpu-pipelines-c/compare.h"
#include "vorn-gpu-pipelines-c/edit.h"
#include "vorn-gpu-pipelines-c/pipeline.h"

#endif
