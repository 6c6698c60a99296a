//===- BuiltPass.h - One pass of a built pipeline, held for Python --------===//
//
// A pass shared with the pipeline value it belongs to (which it keeps
// alive), or made alone by an edit of its fields. Like the pipeline, it
// never changes.
//
//===----------------------------------------------------------------------===//
#ifndef VGP_PYTHON_BUILTPASS_H
#define VGP_PYTHON_BUILTPASS_H

#include "vorn/Pass.h"

#include <memory>
#include <string>
#include <utility>

namespace vgp::python {

class BuiltPass {
public:
  explicit BuiltPass(std::shared_ptr<const vorn::Pass> pass) : held(std::move(pass)) {}

  const vorn::Pass &pass() const { return *held; }
  /// The pass as canonical pipeline text: `name{every field}`, or `name`
  /// for a pass without a record.
  std::string text() const;

private:
  std::shared_ptr<const vorn::Pass> held;
};

} // namespace vgp::python

#endif
