// A client of the C interface in Rust with the standard library alone: the
// functions are declared here (`extern "C"`) and linked with
// `-l vorn-gpu-pipelines-c`, no crate. It builds a pipeline, edits it,
// compares the two and fingerprints both, and checks each result against
// what the tool prints for the same pipeline text.
//
//   rustc --edition 2021 rust_client.rs -L LIBDIR -l vorn-gpu-pipelines-c
//   ./rust_client TOOL

use std::ffi::c_void;
use std::os::raw::{c_char, c_int};
use std::process::Command;
use std::ptr;

#[repr(C)]
struct VgpString {
    data: *const c_char,
    size: usize,
}

#[repr(C)]
struct VgpSelector {
    pass: *const c_char,
    pass_size: usize,
    step: usize,
}

type Status = c_int;
const OK: Status = 0;
const INVALID_TEXT: Status = 1;
const REFUSED_EDIT: Status = 3;
const DOCUMENT_BUILD: c_int = 0;

extern "C" {
    fn vgp_interface_version() -> u32;
    fn vgp_register_library_pipelines(error: *mut *mut c_void) -> Status;
    fn vgp_error_destroy(error: *mut c_void);
    fn vgp_error_message(error: *const c_void, message: *mut VgpString) -> Status;
    fn vgp_error_offset(error: *const c_void, offset: *mut usize) -> Status;
    fn vgp_string_free(buffer: *mut c_char);
    fn vgp_pipeline_read(text: *const c_char, size: usize, pipeline: *mut *mut c_void,
                         error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_destroy(pipeline: *mut c_void);
    fn vgp_pipeline_step_count(pipeline: *const c_void, count: *mut usize,
                               error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_dump(pipeline: *const c_void, text: *mut *mut c_char, size: *mut usize,
                         error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_json(pipeline: *const c_void, document: c_int, json: *mut *mut c_char,
                         size: *mut usize, error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_fingerprint(pipeline: *const c_void, digest: *mut *mut c_char,
                                size: *mut usize, error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_canonical_text(pipeline: *const c_void, text: *mut *mut c_char,
                                   size: *mut usize, error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_without(pipeline: *const c_void, selectors: *const VgpSelector, count: usize,
                            edited: *mut *mut c_void, error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_insert_after(pipeline: *const c_void, selector: *const VgpSelector,
                                 text: *const c_char, size: usize, edited: *mut *mut c_void,
                                 error: *mut *mut c_void) -> Status;
    fn vgp_field_settings_create(settings: *mut *mut c_void, error: *mut *mut c_void) -> Status;
    fn vgp_field_settings_destroy(settings: *mut c_void);
    fn vgp_field_settings_add_string(settings: *mut c_void, name: *const c_char,
                                     name_size: usize, value: *const c_char, value_size: usize,
                                     error: *mut *mut c_void) -> Status;
    fn vgp_field_settings_add_int(settings: *mut c_void, name: *const c_char, name_size: usize,
                                  value: i64, error: *mut *mut c_void) -> Status;
    fn vgp_pipeline_with_fields(pipeline: *const c_void, selector: *const VgpSelector,
                                settings: *const c_void, edited: *mut *mut c_void,
                                error: *mut *mut c_void) -> Status;
    fn vgp_diff_create(a: *const c_void, b: *const c_void, diff: *mut *mut c_void,
                       error: *mut *mut c_void) -> Status;
    fn vgp_diff_destroy(diff: *mut c_void);
    fn vgp_diff_counts(diff: *const c_void, removed: *mut usize, added: *mut usize,
                       changed: *mut usize, error: *mut *mut c_void) -> Status;
    fn vgp_diff_text(diff: *const c_void, text: *mut *mut c_char, size: *mut usize,
                     error: *mut *mut c_void) -> Status;
    fn vgp_diff_json(diff: *const c_void, json: *mut *mut c_char, size: *mut usize,
                     error: *mut *mut c_void) -> Status;
}

/// A refused call: its status and the error's message.
#[derive(Debug)]
struct Refusal {
    status: Status,
    message: Vec<u8>,
    offset: usize,
}

/// Turns a status and its error object into a Result, freeing the object.
fn checked(status: Status, error: *mut c_void) -> Result<(), Refusal> {
    if status == OK {
        assert!(error.is_null(), "a success left an error object");
        return Ok(());
    }
    assert!(!error.is_null(), "a failure without an error object");
    let mut message = VgpString { data: ptr::null(), size: 0 };
    let mut offset = 0usize;
    unsafe {
        assert_eq!(vgp_error_message(error, &mut message), OK);
        assert_eq!(vgp_error_offset(error, &mut offset), OK);
        let bytes = std::slice::from_raw_parts(message.data as *const u8, message.size).to_vec();
        vgp_error_destroy(error);
        Err(Refusal { status, message: bytes, offset })
    }
}

/// An owned buffer that `write` fills, copied and freed.
fn owned(write: impl FnOnce(*mut *mut c_char, *mut usize, *mut *mut c_void) -> Status)
         -> Vec<u8> {
    let mut buffer: *mut c_char = ptr::null_mut();
    let mut size = 0usize;
    let mut error: *mut c_void = ptr::null_mut();
    let status = write(&mut buffer, &mut size, &mut error);
    checked(status, error).expect("an output could not be written");
    unsafe {
        let bytes = std::slice::from_raw_parts(buffer as *const u8, size).to_vec();
        assert_eq!(*buffer.add(size), 0, "no NUL after the buffer");
        vgp_string_free(buffer);
        bytes
    }
}

/// A pipeline handle, destroyed when dropped.
struct Pipeline(*mut c_void);

impl Drop for Pipeline {
    fn drop(&mut self) {
        unsafe { vgp_pipeline_destroy(self.0) }
    }
}

impl Pipeline {
    fn read(text: &[u8]) -> Result<Pipeline, Refusal> {
        let mut handle: *mut c_void = ptr::null_mut();
        let mut error: *mut c_void = ptr::null_mut();
        let status = unsafe {
            vgp_pipeline_read(text.as_ptr() as *const c_char, text.len(), &mut handle, &mut error)
        };
        checked(status, error).map(|()| Pipeline(handle))
    }

    fn edited(edit: impl FnOnce(*mut *mut c_void, *mut *mut c_void) -> Status)
              -> Result<Pipeline, Refusal> {
        let mut handle: *mut c_void = ptr::null_mut();
        let mut error: *mut c_void = ptr::null_mut();
        let status = edit(&mut handle, &mut error);
        checked(status, error).map(|()| Pipeline(handle))
    }

    fn steps(&self) -> usize {
        let mut count = 0usize;
        let mut error: *mut c_void = ptr::null_mut();
        let status = unsafe { vgp_pipeline_step_count(self.0, &mut count, &mut error) };
        checked(status, error).expect("no step count");
        count
    }

    fn dump(&self) -> Vec<u8> {
        owned(|b, s, e| unsafe { vgp_pipeline_dump(self.0, b, s, e) })
    }

    fn build_json(&self) -> Vec<u8> {
        owned(|b, s, e| unsafe { vgp_pipeline_json(self.0, DOCUMENT_BUILD, b, s, e) })
    }

    fn fingerprint(&self) -> Vec<u8> {
        owned(|b, s, e| unsafe { vgp_pipeline_fingerprint(self.0, b, s, e) })
    }

    fn canonical_text(&self) -> Vec<u8> {
        owned(|b, s, e| unsafe { vgp_pipeline_canonical_text(self.0, b, s, e) })
    }
}

fn by_pass(name: &str) -> VgpSelector {
    VgpSelector { pass: name.as_ptr() as *const c_char, pass_size: name.len(), step: 0 }
}

fn by_step(step: usize) -> VgpSelector {
    VgpSelector { pass: ptr::null(), pass_size: 0, step }
}

/// What the tool writes on standard output for `arguments`, with its exit status.
fn tool(path: &str, arguments: &[&[u8]]) -> (Vec<u8>, i32) {
    use std::os::unix::ffi::OsStrExt;
    let output = Command::new(path)
        .arg("-q")
        .args(arguments.iter().map(|a| std::ffi::OsStr::from_bytes(a)))
        .output()
        .expect("the tool did not run");
    (output.stdout, output.status.code().unwrap_or(-1))
}

fn main() {
    let tool_path = std::env::args().nth(1).expect("usage: rust_client TOOL");
    let mut checks = 0;
    let mut check = |what: &str, ok: bool| {
        checks += 1;
        assert!(ok, "{}", what);
    };
    unsafe {
        check("the interface version", vgp_interface_version() >= 1);
        let mut error: *mut c_void = ptr::null_mut();
        checked(vgp_register_library_pipelines(&mut error), error).expect("registration");
    }

    // Build.
    let text: &[u8] = b"gpu-lower-to-rocdl-pipeline{chip=gfx90a wave64=false}";
    let pipeline = Pipeline::read(text).expect("the pipeline text reads");
    check("build as text", pipeline.dump() == tool(&tool_path, &[b"build", text]).0);
    check("build as JSON",
          pipeline.build_json() == tool(&tool_path, &[b"build", text, b"--format=json"]).0);
    let mut digest = pipeline.fingerprint();
    digest.push(b'\n');
    check("fingerprint", digest == tool(&tool_path, &[b"fingerprint", text]).0);

    // Edit: fields of one pass set, a pass inserted, the first step removed.
    let attach = by_pass("gpu-rocdl-attach-target");
    let edited = unsafe {
        let mut settings: *mut c_void = ptr::null_mut();
        let mut error: *mut c_void = ptr::null_mut();
        checked(vgp_field_settings_create(&mut settings, &mut error), error).unwrap();
        let (chip, gfx942) = ("target-chip", "gfx942");
        checked(vgp_field_settings_add_string(settings, chip.as_ptr() as *const c_char, chip.len(),
                                              gfx942.as_ptr() as *const c_char, gfx942.len(),
                                              &mut error), error).unwrap();
        let level = "optimization-level";
        checked(vgp_field_settings_add_int(settings, level.as_ptr() as *const c_char, level.len(),
                                           3, &mut error), error).unwrap();
        let result = Pipeline::edited(|out, e| vgp_pipeline_with_fields(pipeline.0, &attach,
                                                                         settings, out, e));
        vgp_field_settings_destroy(settings);
        result.expect("the fields are set")
    };
    let last = by_step(edited.steps());
    let cse = "cse";
    let edited = Pipeline::edited(|out, e| unsafe {
        vgp_pipeline_insert_after(edited.0, &last, cse.as_ptr() as *const c_char, cse.len(), out, e)
    }).expect("cse is inserted");
    let first = [by_step(1)];
    let edited = Pipeline::edited(|out, e| unsafe {
        vgp_pipeline_without(edited.0, first.as_ptr(), 1, out, e)
    }).expect("the first step is removed");
    check("the edits keep the step count", edited.steps() == pipeline.steps());
    let canonical = edited.canonical_text();
    check("the edited pipeline is the tool's build of its canonical text",
          edited.dump() == tool(&tool_path, &[b"build", &canonical]).0);
    let mut digest = edited.fingerprint();
    digest.push(b'\n');
    check("the edited fingerprint", digest == tool(&tool_path, &[b"fingerprint", &canonical]).0);
    check("the edit changed the fingerprint", edited.fingerprint() != pipeline.fingerprint());

    // Diff.
    unsafe {
        let mut diff: *mut c_void = ptr::null_mut();
        let mut error: *mut c_void = ptr::null_mut();
        checked(vgp_diff_create(pipeline.0, edited.0, &mut diff, &mut error), error).unwrap();
        let (mut removed, mut added, mut changed) = (0usize, 0usize, 0usize);
        checked(vgp_diff_counts(diff, &mut removed, &mut added, &mut changed, &mut error), error)
            .unwrap();
        check("diff counts", (removed, added, changed) == (1, 1, 1));
        let (text_out, status) = tool(&tool_path, &[b"diff", text, &canonical]);
        check("diff exits 1 for pipelines that differ", status == 1);
        check("diff as text", owned(|b, s, e| vgp_diff_text(diff, b, s, e)) == text_out);
        check("diff as JSON", owned(|b, s, e| vgp_diff_json(diff, b, s, e))
              == tool(&tool_path, &[b"diff", text, &canonical, b"--format=json"]).0);
        vgp_diff_destroy(diff);
    }

    // Refusals are data.
    let refused = Pipeline::read(b"gpu-lower-to-nvvm-pipeline{opt-level=abc}").err().unwrap();
    check("refused text", refused.status == INVALID_TEXT && refused.offset == 37);
    check("its message", refused.message.starts_with(b"invalid value 'abc'"));
    let beyond = by_step(1000);
    let refused = Pipeline::edited(|out, e| unsafe {
        vgp_pipeline_without(pipeline.0, &beyond, 1, out, e)
    }).err().unwrap();
    check("a refused edit", refused.status == REFUSED_EDIT);

    println!("rust client: {} checks passed, 0 failed", checks);
}
