//===- LogicalResult.h - Success or failure of an operation ---------------===//
#ifndef QUOR_LOGICALRESULT_H
#define QUOR_LOGICALRESULT_H

namespace quor {

/// The result of an operation that can fail and has reported why elsewhere.
class [[nodiscard]] LogicalResult {
public:
  static LogicalResult success(bool isSuccess = true) { return LogicalResult(isSuccess); }
  static LogicalResult failure(bool isFailure = true) { return LogicalResult(!isFailure); }

  bool succeeded() const { return isSuccess; }
  bool failed() const { return !isSuccess; }

private:
  explicit LogicalResult(bool succeeded) : isSuccess(succeeded) {}
  bool isSuccess;
};

inline LogicalResult success(bool isSuccess = true) { return LogicalResult::success(isSuccess); }
inline LogicalResult failure(bool isFailure = true) { return LogicalResult::failure(isFailure); }
inline bool succeeded(LogicalResult result) { return result.succeeded(); }
inline bool failed(LogicalResult result) { return result.failed(); }

} // namespace quor

#endif
