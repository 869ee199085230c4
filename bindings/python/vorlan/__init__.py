"""Vorlan: open, render, edit, redact, fill, assemble and convert PDF files.

Pure Python over the library's C interface. Documents and pages are context
managers that free what they hold; every failure raises Error (PasswordError
for a missing or wrong password).
"""

import ctypes
import os
import weakref

from . import _library as _l
from ._library import Error, PasswordError
from ._png import encode_png

__all__ = ["Document", "Page", "Field", "Error", "PasswordError", "merge", "extract", "split"]
__version__ = "0.1.0"

_PASSWORD_ERROR = 4
_LOAD_ERRORS = {
    1: "unspecified error", 2: "file not found or unreadable", 3: "not a PDF or damaged",
    4: "password required or wrong", 5: "unsupported security handler", 6: "page error",
}
_METADATA_KEYS = ("title", "author", "subject", "keywords", "creator", "producer",
                  "creationDate", "modDate")
_WRITABLE_KEYS = {"title": b"Title", "author": b"Author", "subject": b"Subject",
                  "keywords": b"Keywords", "creator": b"Creator"}

_l.start()


def _check(ok, what):
    if not ok:
        raise Error("%s failed (the library's standard error stream says why)" % what)


class Field:
    """One widget of a form field: where it is and what it holds."""

    def __init__(self, page_index, widget_index, name, value, field_type, rect):
        self.page_index = page_index
        self.widget_index = widget_index
        self.name = name
        self.value = value
        self.type = field_type
        self.rect = rect

    def __repr__(self):
        return "Field(%r, %r, page %d)" % (self.name, self.value, self.page_index)


class Document:
    """An open PDF document: Document(path, password=None)."""

    def __init__(self, path, password=None):
        handle = _l.lib.LoadDocument(_l.encode(path), _l.encode(password))
        if not handle:
            code = _l.lib.VorlanGetLastError()
            reason = _LOAD_ERRORS.get(code, "error %d" % code)
            error = PasswordError if code == _PASSWORD_ERROR else Error
            raise error("cannot open %s: %s" % (os.fspath(path), reason))
        self._handle = handle
        self._form = None
        self._pages = weakref.WeakSet()
        # Closing the document also ends its form environment.
        self._finalizer = weakref.finalize(self, _l.lib.CloseDocument, handle)

    # -- lifetime -----------------------------------------------------------
    def close(self):
        """Closes the document and every page taken from it."""
        if self._handle is None:
            return
        for page in list(self._pages):
            page.close()
        self._finalizer.detach()
        if self._form:
            _l.lib.ExitFormFillEnvironment(self._form)
        _l.lib.CloseDocument(self._handle)
        self._handle = None
        self._form = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def handle(self):
        if self._handle is None:
            raise Error("the document is closed")
        return self._handle

    # -- pages ----------------------------------------------------------------
    def __len__(self):
        return _l.lib.GetPageCount(self.handle)

    def __getitem__(self, index):
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("page index out of range")
        page = Page(self, index)
        self._pages.add(page)
        return page

    def __iter__(self):
        for index in range(len(self)):
            yield self[index]

    # -- information ------------------------------------------------------------
    @property
    def metadata(self):
        """The information entries as a dict (None for an absent one)."""
        record = _l.lib.GetDocumentMetadata(self.handle)
        if not record:
            raise Error("GetDocumentMetadata failed")
        try:
            return {key: (getattr(record.contents, key) or b"").decode("utf-8") or None
                    for key in _METADATA_KEYS}
        finally:
            _l.lib.FreeDocumentMetadata(record)

    def set_metadata(self, key, value):
        """Sets title, author, subject, keywords or creator (None removes it)."""
        if key not in _WRITABLE_KEYS:
            raise ValueError("not a writable entry: %r" % (key,))
        _check(_l.lib.SetDocumentMetadataField(self.handle, _WRITABLE_KEYS[key],
                                               _l.encode(value)), "SetDocumentMetadataField")

    # -- writing --------------------------------------------------------------
    def save(self, path, compress=None):
        """Writes the document (validated, atomically); compress 1..9 deflates
        its uncompressed streams."""
        if compress is not None:
            _l.lib.SetSaveTextCompressionLevel(self.handle, int(compress))
        _check(_l.lib.SaveDocument(self.handle, _l.encode(path)), "SaveDocument")

    def to_docx(self, path, progress=None):
        """Converts the whole document into a DOCX file; progress(done, total)
        is called after each page."""
        callback = _l.ProgressCallback(progress) if progress else _l.ProgressCallback()
        _check(_l.lib.ConvertPdfToDocx(self.handle, _l.encode(path), callback),
               "ConvertPdfToDocx")

    # -- forms ------------------------------------------------------------------
    def _form_handle(self):
        if self._form is None:
            self._form = _l.lib.InitFormFillEnvironment(self.handle, _l.IGNORE_REPAINT)
            if not self._form:
                self._form = None
                raise Error("InitFormFillEnvironment failed")
        return self._form

    def fields(self):
        """Every widget of the document's form fields, page by page."""
        form = self._form_handle()
        found = []
        for index in range(len(self)):
            with self[index] as page:
                _l.lib.FormOnAfterLoadPage(form, page.handle)
                for widget in range(_l.lib.GetFormFieldCount(page.handle)):
                    info = _l.FormFieldInfo()
                    if not _l.lib.GetFormField(form, page.handle, widget, ctypes.byref(info)):
                        continue
                    name = _l.read_utf16(lambda b, n: _l.lib.GetFormFieldName(
                        form, page.handle, widget, b, n))
                    value = _l.read_utf16(lambda b, n: _l.lib.GetFormFieldValue(
                        form, page.handle, widget, b, n))
                    rect = (info.rect.left, info.rect.top, info.rect.right, info.rect.bottom)
                    found.append(Field(index, widget, name, value, info.fieldType, rect))
        return found

    def set_field(self, name, value):
        """Sets every widget of the field called `name` as a user would: text
        typed in, an option chosen; a check box or radio button is clicked
        (a check box toggles whatever `value` says). Returns the number of
        widgets set."""
        form = self._form_handle()
        count = 0
        for field in self.fields():
            if field.name != name:
                continue
            with self[field.page_index] as page:
                _l.lib.FormOnAfterLoadPage(form, page.handle)
                _check(_l.lib.SetFormFieldValue(form, page.handle, field.widget_index,
                                                _l.utf16_buffer(value)), "SetFormFieldValue")
            count += 1
        if not count:
            raise Error("no form field named %r" % (name,))
        return count


class Page:
    """One page of a Document (doc[i]); a context manager."""

    def __init__(self, document, index):
        handle = _l.lib.LoadPage(document.handle, index)
        if not handle:
            raise Error("cannot load page %d" % index)
        self.document = document
        self.index = index
        self._handle = handle
        self._finalizer = weakref.finalize(self, _l.lib.ClosePage, handle)

    def close(self):
        if self._handle is None:
            return
        self._finalizer.detach()
        _l.lib.ClosePage(self._handle)
        self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @property
    def handle(self):
        if self._handle is None:
            raise Error("the page is closed")
        return self._handle

    @property
    def size(self):
        """(width, height) in points."""
        width, height = ctypes.c_double(), ctypes.c_double()
        _check(_l.lib.GetPageSize(self.handle, ctypes.byref(width), ctypes.byref(height)),
               "GetPageSize")
        return width.value, height.value

    # -- text -------------------------------------------------------------------
    def _text_page(self):
        text = _l.lib.VorlanText_LoadPage(self.handle)
        if not text:
            raise Error("VorlanText_LoadPage failed")
        return text

    def text(self):
        """The page's text in the engine's reading order."""
        text = self._text_page()
        try:
            count = _l.lib.VorlanText_CountChars(text)
            if count <= 0:
                return ""
            buffer = (ctypes.c_uint16 * (count + 1))()
            written = _l.lib.VorlanText_GetText(text, 0, count, buffer)
            return bytes(buffer)[:max(written - 1, 0) * 2].decode("utf-16-le", errors="replace")
        finally:
            _l.lib.VorlanText_ClosePage(text)

    def search(self, word, match_case=False, whole_word=False):
        """The rectangles (left, top, right, bottom, page space) of every match
        of `word`, one per line a match runs over."""
        flags = (1 if match_case else 0) | (2 if whole_word else 0)
        text = self._text_page()
        rects = []
        try:
            search = _l.lib.VorlanText_FindStart(text, _l.encode(word), flags, 0)
            if not search:
                return rects
            try:
                while _l.lib.VorlanText_FindNext(search):
                    start = _l.lib.VorlanText_GetSchResultIndex(search)
                    length = _l.lib.VorlanText_GetSchCount(search)
                    rects.extend(self._rects_for_range(start, length))
            finally:
                _l.lib.VorlanText_FindClose(search)
        finally:
            _l.lib.VorlanText_ClosePage(text)
        return rects

    def _rects_for_range(self, start, length):
        total = _l.lib.Vorlan_GetRectsForRange(self.handle, start, length, None, 0)
        if total <= 0:
            return []
        values = (ctypes.c_double * (4 * total))()
        _l.lib.Vorlan_GetRectsForRange(self.handle, start, length, values, total)
        return [tuple(values[4 * i:4 * i + 4]) for i in range(total)]

    # -- rendering --------------------------------------------------------------
    def render(self, dpi=96, night=False):
        """The page drawn at `dpi` as PNG bytes (night: colours inverted except
        pictures)."""
        width_pt, height_pt = self.size
        width = max(1, round(width_pt * dpi / 72.0))
        height = max(1, round(height_pt * dpi / 72.0))
        stride = width * 4
        buffer = ctypes.create_string_buffer(stride * height)
        _l.lib.RenderPageBitmap(self.handle, width, height, buffer, stride,
                                1 if night else 0, None)
        return encode_png(buffer.raw, width, height, stride)

    # -- editing ----------------------------------------------------------------
    def redact(self, rects):
        """Removes for good everything under the rectangles (left, bottom,
        right, top in page space) and blacks them out."""
        rects = list(rects)
        values = (ctypes.c_double * (4 * len(rects)))(*[v for r in rects for v in r])
        _check(_l.lib.ApplyRedactionBatch(self.handle, values, len(rects)), "ApplyRedaction")

    def annotations(self):
        """The page's annotations as dicts: subtype, rect (left, bottom,
        right, top), color (r, g, b, a) and quads."""
        record = _l.lib.GetAnnotations(self.handle)
        if not record:
            raise Error("GetAnnotations failed")
        try:
            found = []
            for i in range(record.contents.annotationCount):
                a = record.contents.annotations[i]
                quads = [tuple(getattr(a.quads[q], n) for n in
                               ("x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"))
                         for q in range(a.quadCount)]
                found.append({
                    "subtype": (a.subtypeName or b"").decode("utf-8"),
                    "rect": (a.rectLeft, a.rectBottom, a.rectRight, a.rectTop),
                    "color": (a.colorR, a.colorG, a.colorB, a.colorA),
                    "quads": quads,
                })
            return found
        finally:
            _l.lib.FreeAnnotationPage(record)

    def add_annotation(self, subtype, rect, color=(255, 255, 0, 255)):
        """Adds a Highlight, Underline, Squiggly, StrikeOut, Link or Text
        annotation over rect (left, bottom, right, top)."""
        left, bottom, right, top = rect
        r, g, b, a = color
        _check(_l.lib.AddAnnotationObject(self.handle, 0, 0, 0, 0, _l.encode(subtype), r, g, b,
                                          a, left, bottom, right, bottom, right, top, left, top),
               "AddAnnotationObject")


def _strings(values):
    array = (ctypes.c_char_p * len(values))(*[_l.encode(v) for v in values])
    return array


def merge(output, inputs, passwords=None, watermark=False):
    """Writes the pages of every input file, in order, into `output`."""
    inputs = list(inputs)
    if not inputs:
        raise ValueError("no inputs")
    pw = _strings(list(passwords)) if passwords is not None else None
    if passwords is not None and len(pw) != len(inputs):
        raise ValueError("one password (or None) per input")
    _check(_l.lib.MergeDocuments(_strings(inputs), pw, len(inputs), _l.encode(output),
                                 1 if watermark else 0), "MergeDocuments")


def extract(source, output, pages, password=None, watermark=False):
    """Writes the pages `pages` (zero-based, in that order, repeats allowed)
    of `source` into `output`."""
    pages = [int(p) for p in pages]
    if not pages:
        raise ValueError("no pages")
    indices = (ctypes.c_int32 * len(pages))(*pages)
    _check(_l.lib.ExtractPages(_l.encode(source), _l.encode(password), indices, len(pages),
                               _l.encode(output), 1 if watermark else 0), "ExtractPages")


def split(source, folder, max_bytes, password=None, watermark=False, progress=None):
    """Splits `source` into parts "<folder>/<name>_part_<n>.pdf" of at most
    about `max_bytes` each. Returns the 1-based numbers of pages that alone
    exceed the limit (each is a part of its own)."""
    oversized = ctypes.create_string_buffer(1024)
    callback = _l.ProgressCallback(progress) if progress else _l.ProgressCallback()
    _check(_l.lib.SplitBySize(_l.encode(source), _l.encode(password), _l.encode(folder),
                              int(max_bytes), 1 if watermark else 0, oversized, callback),
           "SplitBySize")
    text = oversized.value.decode("ascii")
    return [int(n) for n in text.split(",") if n]
