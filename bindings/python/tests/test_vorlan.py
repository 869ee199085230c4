"""The Python package against the built library.

Environment: VORLAN_LIBRARY (the library), VORLAN_SAMPLE_WRITER (the build's
sample writer, which writes the three-page sample) and VORLAN_TOOL (the
command-line tool, used to protect a copy with a password).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

import vorlan

REAL_DOCUMENTS = ["/usr/share/doc/quilt/quilt.pdf", "/usr/share/doc/cvs/cvs.pdf",
                  "/usr/share/doc/bibtool/bibtool.pdf"]


def form_pdf(path):
    """A one-page PDF with a text field "name" holding "old" and a check box
    "agree", written byte by byte."""
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] "
        b"/NeedAppearances true /DA (/Helv 0 Tf 0 g) "
        b"/DR << /Font << /Helv 6 0 R >> >> >> >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [4 0 R 5 0 R] "
        b"/Resources << /Font << /Helv 6 0 R >> >> >>",
        b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (old) /Rect [20 120 200 145] "
        b"/P 3 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>",
        b"<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off "
        b"/Rect [20 60 40 80] /P 3 0 R /F 4 /MK << /CA (4) >> "
        b"/AP << /N << /Yes 7 0 R /Off 8 0 R >> >> >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 24 >>\nstream\n"
        b"0 g 2 2 16 16 re f\n\nendstream",
        b"<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream",
    ]
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


def png_size(data):
    """(width, height, colour type) from a PNG's header, after checking the
    signature, every chunk's CRC and that the image data inflates to the
    size the header promises."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, kind
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, _, colour, _, _, _ = header
    channels = 3 if colour == 2 else 4
    assert len(zlib.decompress(idat)) == height * (1 + width * channels)
    return width, height, colour


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vorlan-python-")
        cls.sample = os.path.join(cls.dir, "sample.pdf")
        subprocess.run([os.environ["VORLAN_SAMPLE_WRITER"], cls.sample], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_document_pages_metadata_and_text(self):
        with vorlan.Document(self.sample) as doc:
            self.assertEqual(len(doc), 3)
            self.assertEqual(doc.metadata["title"], "Vorlan sample document")
            self.assertIsNone(doc.metadata["keywords"])
            with doc[0] as page:
                self.assertEqual(page.size, (612.0, 792.0))
                self.assertIn("Vorlan sample", page.text())
            self.assertEqual(doc[-1].index, 2)
            with self.assertRaises(IndexError):
                doc[3]
            page = doc[1]
        with self.assertRaises(vorlan.Error):
            len(doc)  # closed with its block
        with self.assertRaises(vorlan.Error):
            page.text()  # and its pages with it

    def test_open_failures_raise(self):
        with self.assertRaises(vorlan.Error) as caught:
            vorlan.Document(self.path("absent.pdf"))
        self.assertNotIsInstance(caught.exception, vorlan.PasswordError)
        protected = self.path("protected.pdf")
        subprocess.run([os.environ["VORLAN_TOOL"], "protect", self.sample, protected,
                        "--user", "secret"], check=True, capture_output=True)
        for password in (None, "wrong"):
            with self.assertRaises(vorlan.PasswordError):
                vorlan.Document(protected, password=password)
        with vorlan.Document(protected, password="secret") as doc:
            self.assertEqual(len(doc), 3)

    def test_search_gives_rectangles_where_the_text_is(self):
        with vorlan.Document(self.sample) as doc, doc[0] as page:
            text = page.text()
            hits = page.search("document")
            self.assertEqual(len(hits), text.lower().count("document"))
            width, height = page.size
            for left, top, right, bottom in hits:
                self.assertTrue(0 <= left < right <= width and 0 <= bottom < top <= height)
            self.assertLessEqual(len(page.search("Document", match_case=True)), len(hits))
            self.assertEqual(page.search("no such words here"), [])

    def test_render_gives_a_png_of_the_asked_size(self):
        with vorlan.Document(self.sample) as doc, doc[0] as page:
            day = page.render(dpi=36)
            self.assertEqual(png_size(day), (306, 396, 2))  # opaque: RGB
            night = page.render(dpi=36, night=True)
            self.assertEqual(png_size(night)[:2], (306, 396))
            self.assertNotEqual(zlib.compress(day), zlib.compress(night))

    def test_save_and_convert(self):
        saved, docx = self.path("saved.pdf"), self.path("sample.docx")
        calls = []
        with vorlan.Document(self.sample) as doc:
            doc.set_metadata("title", "Renamed")
            doc.save(saved, compress=9)
            doc.to_docx(docx, progress=lambda done, total: calls.append((done, total)))
            with self.assertRaises(vorlan.Error):
                doc.save(self.path("no-such-folder/x.pdf"))
        with vorlan.Document(saved) as doc:
            self.assertEqual(len(doc), 3)
            self.assertEqual(doc.metadata["title"], "Renamed")
        self.assertEqual(calls[-1], (3, 3))
        with zipfile.ZipFile(docx) as package:
            self.assertIn("word/document.xml", package.namelist())

    def test_merge_extract_split(self):
        merged, extracted = self.path("merged.pdf"), self.path("extracted.pdf")
        vorlan.merge(merged, [self.sample, self.sample])
        vorlan.extract(self.sample, extracted, [2, 0])
        with vorlan.Document(merged) as doc:
            self.assertEqual(len(doc), 6)
        with vorlan.Document(extracted) as doc, vorlan.Document(self.sample) as source:
            self.assertEqual(doc[0].text(), source[2].text())
        parts = self.path("parts")
        os.mkdir(parts)
        self.assertEqual(vorlan.split(self.sample, parts, max_bytes=10_000_000), [])
        self.assertEqual(sorted(os.listdir(parts)), ["sample_part_1.pdf"])
        with self.assertRaises(vorlan.Error):
            vorlan.extract(self.sample, self.path("bad.pdf"), [7])
        self.assertFalse(os.path.exists(self.path("bad.pdf")))

    def test_redaction_removes_the_word_for_good(self):
        redacted = self.path("redacted.pdf")
        with vorlan.Document(self.sample) as doc, doc[0] as page:
            left, top, right, bottom = page.search("sample")[0]
            count = page.text().count("sample")
            page.redact([(left - 1, bottom - 1, right + 1, top + 1)])
            doc.save(redacted)
        with vorlan.Document(redacted) as doc:
            self.assertEqual(doc[0].text().count("sample"), count - 1)

    def test_annotations(self):
        with vorlan.Document(self.sample) as doc, doc[0] as page:
            before = page.annotations()
            page.add_annotation("Highlight", (72, 700, 200, 720), color=(255, 0, 0, 128))
            after = page.annotations()
        self.assertEqual(len(after), len(before) + 1)
        added = after[-1]
        self.assertEqual(added["subtype"], "Highlight")
        self.assertEqual(added["rect"], (72, 700, 200, 720))
        self.assertEqual(added["color"], (255, 0, 0, 128))
        self.assertEqual(len(added["quads"]), 1)

    def test_form_fields_read_and_filled(self):
        source, filled = self.path("form.pdf"), self.path("filled.pdf")
        form_pdf(source)
        with vorlan.Document(source) as doc:
            fields = {f.name: f for f in doc.fields()}
            self.assertEqual(set(fields), {"name", "agree"})
            self.assertEqual(fields["name"].value, "old")
            self.assertEqual(doc.set_field("name", "Grüße"), 1)
            doc.set_field("agree", "Yes")
            with self.assertRaises(vorlan.Error):
                doc.set_field("missing", "x")
            doc.save(filled)
        with vorlan.Document(filled) as doc:
            fields = {f.name: f for f in doc.fields()}
            self.assertEqual(fields["name"].value, "Grüße")
            self.assertEqual(fields["agree"].value, "Yes")

    def test_real_documents(self):
        found = [p for p in REAL_DOCUMENTS if os.path.exists(p)]
        if not found:
            self.skipTest("no real document installed")
        for path in found:
            with vorlan.Document(path) as doc:
                self.assertGreater(len(doc), 0)
                with doc[0] as page:
                    words = page.text().split()
                    if words:
                        self.assertTrue(page.search(words[0]), path)
                    png_size(page.render(dpi=20))

    def test_library_found_next_to_the_package(self):
        package = os.path.dirname(vorlan.__file__)
        if not os.access(package, os.W_OK):
            self.skipTest("the package directory is not writable")
        name = "vorlan.dll" if sys.platform.startswith("win") else "libvorlan.so.0"
        copy = os.path.join(package, name)
        shutil.copyfile(os.environ["VORLAN_LIBRARY"], copy)
        try:
            env = {k: v for k, v in os.environ.items() if k != "VORLAN_LIBRARY"}
            probe = "import vorlan, sys; print(vorlan._l.lib._name)"
            out = subprocess.run([sys.executable, "-c", probe], env=env, check=True,
                                 capture_output=True, text=True).stdout.strip()
            self.assertEqual(os.path.realpath(out), os.path.realpath(copy))
        finally:
            os.remove(copy)


if __name__ == "__main__":
    unittest.main()
