"""Finding and loading the shared library, and the C declarations used."""

import ctypes
import ctypes.util
import os
import sys
import threading

_WINDOWS = sys.platform.startswith("win")
_SYSTEM_NAME = "vorlan.dll" if _WINDOWS else "libvorlan.so.0"


class Error(Exception):
    """A failure reported by the library."""


class PasswordError(Error):
    """The document needs a password, or the one given is wrong."""


def _candidates():
    explicit = os.environ.get("VORLAN_LIBRARY")
    if explicit:
        yield explicit
        return  # an explicit choice is never silently replaced
    here = os.path.dirname(os.path.abspath(__file__))
    yield os.path.join(here, _SYSTEM_NAME)
    if not _WINDOWS:
        yield os.path.join(here, "libvorlan.so")
    yield _SYSTEM_NAME
    found = ctypes.util.find_library("vorlan")
    if found:
        yield found


def _load():
    tried = []
    for candidate in _candidates():
        if os.path.sep in candidate and not os.path.exists(candidate):
            tried.append(candidate + " (absent)")
            continue
        try:
            return ctypes.CDLL(candidate)
        except OSError as e:
            tried.append("%s (%s)" % (candidate, e))
    raise ImportError("cannot load the Vorlan library; tried: " + "; ".join(tried))


class DocumentMetadata(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in (
        "title", "author", "subject", "keywords", "creator", "producer", "creationDate",
        "modDate")]


class AnnotationQuad(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in
                ("x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4")]


class AnnotationInfo(ctypes.Structure):
    _fields_ = [
        ("annotIndex", ctypes.c_int32),
        ("subtypeName", ctypes.c_char_p),
        ("rectLeft", ctypes.c_double), ("rectBottom", ctypes.c_double),
        ("rectRight", ctypes.c_double), ("rectTop", ctypes.c_double),
        ("colorR", ctypes.c_uint32), ("colorG", ctypes.c_uint32),
        ("colorB", ctypes.c_uint32), ("colorA", ctypes.c_uint32),
        ("quads", ctypes.POINTER(AnnotationQuad)),
        ("quadCount", ctypes.c_int32),
    ]


class AnnotationList(ctypes.Structure):
    _fields_ = [("annotations", ctypes.POINTER(AnnotationInfo)),
                ("annotationCount", ctypes.c_int32)]


class FormFieldRect(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in ("left", "top", "right", "bottom")]


class FormFieldInfo(ctypes.Structure):
    _fields_ = [("reserved", ctypes.c_int32), ("widgetIndex", ctypes.c_int32),
                ("rect", FormFieldRect), ("fieldType", ctypes.c_int32),
                ("fieldFlags", ctypes.c_int32)]


ProgressCallback = ctypes.CFUNCTYPE(None, ctypes.c_int32, ctypes.c_int32)
InvalidateCallback = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_double, ctypes.c_double,
                                      ctypes.c_double, ctypes.c_double)
# Repaint requests of the form environments: there is nothing to repaint (a
# null callback would log a line for each). Kept alive for the process.
IGNORE_REPAINT = InvalidateCallback(lambda page, left, top, right, bottom: None)

_c = ctypes
_p = ctypes.c_void_p
_b = ctypes.c_uint8
_i = ctypes.c_int32
_d = ctypes.c_double
_s = ctypes.c_char_p
_u16p = ctypes.POINTER(ctypes.c_uint16)
_dp = ctypes.POINTER(ctypes.c_double)

# name: (result, arguments)
_PROTOTYPES = {
    "InitLibrary": (None, []),
    "VorlanGetLastError": (ctypes.c_uint32, []),
    "LoadDocument": (_p, [_s, _s]),
    "CloseDocument": (None, [_p]),
    "GetPageCount": (_i, [_p]),
    "GetDocumentMetadata": (ctypes.POINTER(DocumentMetadata), [_p]),
    "FreeDocumentMetadata": (None, [ctypes.POINTER(DocumentMetadata)]),
    "SetDocumentMetadataField": (_b, [_p, _s, _s]),
    "LoadPage": (_p, [_p, _i]),
    "ClosePage": (None, [_p]),
    "GetPageSize": (_b, [_p, _dp, _dp]),
    "RenderPageBitmap": (None, [_p, _i, _i, _p, _i, _b, _p]),
    "SaveDocument": (_b, [_p, _s]),
    "SetSaveTextCompressionLevel": (None, [_p, _i]),
    "ConvertPdfToDocx": (_b, [_p, _s, ProgressCallback]),
    "VorlanText_LoadPage": (_p, [_p]),
    "VorlanText_ClosePage": (None, [_p]),
    "VorlanText_CountChars": (_i, [_p]),
    "VorlanText_GetText": (_i, [_p, _i, _i, _u16p]),
    "VorlanText_FindStart": (_p, [_p, _s, ctypes.c_uint32, _i]),
    "VorlanText_FindNext": (_b, [_p]),
    "VorlanText_GetSchResultIndex": (_i, [_p]),
    "VorlanText_GetSchCount": (_i, [_p]),
    "VorlanText_FindClose": (None, [_p]),
    "Vorlan_GetRectsForRange": (_i, [_p, _i, _i, _dp, _i]),
    "ApplyRedactionBatch": (_b, [_p, _dp, _i]),
    "GetAnnotations": (ctypes.POINTER(AnnotationList), [_p]),
    "FreeAnnotationPage": (None, [ctypes.POINTER(AnnotationList)]),
    "AddAnnotationObject": (_b, [_p, _d, _d, _d, _d, _s, ctypes.c_uint32, ctypes.c_uint32,
                                 ctypes.c_uint32, ctypes.c_uint32, _d, _d, _d, _d, _d, _d,
                                 _d, _d]),
    "InitFormFillEnvironment": (_p, [_p, InvalidateCallback]),
    "ExitFormFillEnvironment": (None, [_p]),
    "FormOnAfterLoadPage": (None, [_p, _p]),
    "GetFormFieldCount": (_i, [_p]),
    "GetFormField": (_b, [_p, _p, _i, ctypes.POINTER(FormFieldInfo)]),
    "GetFormFieldName": (ctypes.c_uint32, [_p, _p, _i, _u16p, ctypes.c_uint32]),
    "GetFormFieldValue": (ctypes.c_uint32, [_p, _p, _i, _u16p, ctypes.c_uint32]),
    "SetFormFieldValue": (_b, [_p, _p, _i, _u16p]),
    "MergeDocuments": (_b, [ctypes.POINTER(_s), ctypes.POINTER(_s), _i, _s, _b]),
    "ExtractPages": (_b, [_s, _s, ctypes.POINTER(_i), _i, _s, _b]),
    "SplitBySize": (_b, [_s, _s, _s, ctypes.c_uint64, _b, ctypes.c_char_p, ProgressCallback]),
}

lib = _load()
for _name, (_result, _arguments) in _PROTOTYPES.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments

_started = False
_start_lock = threading.Lock()


def start():
    """Starts the engine once per process (InitLibrary)."""
    global _started
    with _start_lock:
        if not _started:
            lib.InitLibrary()
            _started = True


def encode(text):
    """A str or path-like as the NUL-terminated UTF-8 the library takes."""
    if text is None:
        return None
    return os.fsencode(text) if not isinstance(text, str) else text.encode("utf-8")


def utf16_buffer(text):
    """`text` as a NUL-terminated UTF-16LE array."""
    data = text.encode("utf-16-le")
    units = (ctypes.c_uint16 * (len(data) // 2 + 1))()
    ctypes.memmove(units, data, len(data))
    return units


def read_utf16(getter):
    """Calls a getter of the size-then-text protocol (byte length with the
    two-byte terminator; the text only when the buffer holds it)."""
    size = getter(None, 0)
    if size < 2:
        return None
    units = (ctypes.c_uint16 * (size // 2))()
    if getter(units, size) != size:
        return None
    return bytes(units)[:size - 2].decode("utf-16-le", errors="replace")
