// libjpeg's errors for our encoders and decoders: libjpeg reports an error
// by calling error_exit, which must not return, so it jumps back to the
// caller's setjmp, and the caller gives up; messages are not printed.
//
//   JpegErrors errors;
//   info.err = UseJpegErrors(errors);
//   if (setjmp(errors.back)) { jpeg_destroy_...(&info); return false; }
//
// Only plain C objects may live in the caller's frame between its setjmp and
// the jump, which destroys nothing.
#ifndef VORLAN_IMAGING_JPEG_ERRORS_H_
#define VORLAN_IMAGING_JPEG_ERRORS_H_

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace vorlan::imaging {

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf back;
};

[[noreturn]] inline void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}

inline void JpegNoMessage(j_common_ptr) {}

inline jpeg_error_mgr* UseJpegErrors(JpegErrors& errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors.base);
  manager->error_exit = JpegErrorExit;
  manager->output_message = JpegNoMessage;
  return manager;
}

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_JPEG_ERRORS_H_
