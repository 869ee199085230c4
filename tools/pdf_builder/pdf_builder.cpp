#include "pdf_builder/pdf_builder.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace vorlan::pdf_builder {
namespace {

std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Color(const Rgb& c) { return Num(c.r) + " " + Num(c.g) + " " + Num(c.b); }

// Accumulates numbered objects and writes the file with its xref table.
class ObjectWriter {
 public:
  int Reserve() {
    objects_.emplace_back();
    return static_cast<int>(objects_.size());
  }
  void Set(int number, std::string body) { objects_[number - 1] = std::move(body); }
  int Add(std::string body) {
    int n = Reserve();
    Set(n, std::move(body));
    return n;
  }
  std::string Finish(int root, int info) const { return PdfFromObjects(objects_, root, info); }

 private:
  std::vector<std::string> objects_;
};

}  // namespace

std::string PdfStream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string PdfFromObjects(const std::vector<std::string>& objects, int root, int info) {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R";
  if (info) out += " /Info " + std::to_string(info) + " 0 R";
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string PdfLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string PdfPageBuilder::FontResource(const std::string& font) {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font) return "F" + std::to_string(i + 1);
  }
  fonts_.push_back(font);
  return "F" + std::to_string(fonts_.size());
}

PdfPageBuilder& PdfPageBuilder::Text(double x, double y, double size, const std::string& text,
                                     const std::string& font, Rgb color) {
  content_ += "BT " + Color(color) + " rg /" + FontResource(font) + " " + Num(size) + " Tf " +
              Num(x) + " " + Num(y) + " Td (" + PdfLiteral(text) + ") Tj ET\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Line(double x1, double y1, double x2, double y2, double width,
                                     Rgb color) {
  content_ += Color(color) + " RG " + Num(width) + " w " + Num(x1) + " " + Num(y1) + " m " +
              Num(x2) + " " + Num(y2) + " l S\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Rect(double x, double y, double w, double h, bool fill, Rgb color) {
  content_ += Color(color) + (fill ? " rg " : " RG ") + Num(x) + " " + Num(y) + " " + Num(w) + " " +
              Num(h) + (fill ? " re f\n" : " re S\n");
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Image(int width, int height, const std::vector<uint8_t>& rgb,
                                      double x, double y, double w, double h) {
  images_.push_back({width, height, rgb, "", ""});
  content_ += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /Im" +
              std::to_string(images_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Form(const std::string& content, double bboxW, double bboxH,
                                     double x, double y) {
  forms_.push_back({content, bboxW, bboxH});
  content_ +=
      "q 1 0 0 1 " + Num(x) + " " + Num(y) + " cm /Fm" + std::to_string(forms_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Annotation(const std::string& subtype, double x1, double y1,
                                           double x2, double y2, const std::string& contents) {
  annots_.push_back({subtype, {x1, y1, x2, y2}, contents, "", -1});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::UriLink(double x1, double y1, double x2, double y2,
                                        const std::string& uri) {
  annots_.push_back({"Link", {x1, y1, x2, y2}, "", uri, -1});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::PageLink(double x1, double y1, double x2, double y2,
                                         int pageIndex) {
  annots_.push_back({"Link", {x1, y1, x2, y2}, "", "", pageIndex});
  return *this;
}

PdfPageBuilder& PdfPageBuilder::RawImage(const std::string& dictEntries, const std::string& data,
                                         double x, double y, double w, double h) {
  images_.push_back({0, 0, {}, dictEntries, data});
  content_ += "q " + Num(w) + " 0 0 " + Num(h) + " " + Num(x) + " " + Num(y) + " cm /Im" +
              std::to_string(images_.size()) + " Do Q\n";
  return *this;
}

PdfPageBuilder& PdfPageBuilder::Raw(const std::string& operators) {
  content_ += operators;
  if (!operators.empty() && operators.back() != '\n') content_ += '\n';
  return *this;
}

PdfPageBuilder& PdfBuilder::AddPage(double width, double height, int rotate) {
  pages_.emplace_back();
  pages_.back().width_ = width;
  pages_.back().height_ = height;
  pages_.back().rotate_ = rotate;
  return pages_.back();
}

PdfBuilder& PdfBuilder::Outline(const std::string& title, int pageIndex) {
  outlines_.emplace_back(title, pageIndex);
  return *this;
}

PdfBuilder& PdfBuilder::Info(const std::string& key, const std::string& value) {
  info_.emplace_back(key, value);
  return *this;
}

std::string PdfBuilder::Build() const {
  ObjectWriter w;
  const int catalog = w.Reserve();
  const int pagesObj = w.Reserve();
  std::map<std::string, int> fontObjects;
  auto fontObject = [&](const std::string& name) {
    auto it = fontObjects.find(name);
    if (it != fontObjects.end()) return it->second;
    int n = w.Add("<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
                  " /Encoding /WinAnsiEncoding >>");
    fontObjects[name] = n;
    return n;
  };
  // Fonts a form's content names (/F1 ...) resolve to Helvetica unless the
  // page itself has used fonts; forms share the page's font resources.
  // Page objects are numbered first so links can point at any page.
  std::vector<int> pageObjects;
  for (size_t i = 0; i < pages_.size(); ++i) pageObjects.push_back(w.Reserve());
  for (size_t pageNo = 0; pageNo < pages_.size(); ++pageNo) {
    const PdfPageBuilder& p = pages_[pageNo];
    std::string fonts;
    for (size_t i = 0; i < p.fonts_.size(); ++i) {
      fonts +=
          "/F" + std::to_string(i + 1) + " " + std::to_string(fontObject(p.fonts_[i])) + " 0 R ";
    }
    if (fonts.empty()) fonts = "/F1 " + std::to_string(fontObject("Helvetica")) + " 0 R ";
    std::string xobjects;
    for (size_t i = 0; i < p.images_.size(); ++i) {
      const auto& img = p.images_[i];
      int n;
      if (!img.rawDict.empty()) {
        n = w.Add(PdfStream("/Type /XObject /Subtype /Image " + img.rawDict, img.rawData));
      } else {
        std::string data(img.rgb.begin(), img.rgb.end());
        data.resize(static_cast<size_t>(img.width) * img.height * 3, '\0');
        n = w.Add(PdfStream("/Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                                " /Height " + std::to_string(img.height) +
                                " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                            data));
      }
      xobjects += "/Im" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    for (size_t i = 0; i < p.forms_.size(); ++i) {
      const auto& f = p.forms_[i];
      int n = w.Add(PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 " + Num(f.w) + " " +
                                  Num(f.h) + "] /Resources << /Font << " + fonts + ">> >>",
                              f.content));
      xobjects += "/Fm" + std::to_string(i + 1) + " " + std::to_string(n) + " 0 R ";
    }
    const int content = w.Add(PdfStream("", p.content_));
    const int page = pageObjects[pageNo];
    std::string annots;
    for (const auto& a : p.annots_) {
      std::string target;
      if (!a.uri.empty()) target = " /A << /S /URI /URI (" + PdfLiteral(a.uri) + ") >>";
      if (a.destPage >= 0 && a.destPage < static_cast<int>(pageObjects.size())) {
        target = " /Dest [" + std::to_string(pageObjects[a.destPage]) + " 0 R /XYZ null null null]";
      }
      int n =
          w.Add("<< /Type /Annot /Subtype /" + a.subtype + " /Rect [" + Num(a.rect[0]) + " " +
                Num(a.rect[1]) + " " + Num(a.rect[2]) + " " + Num(a.rect[3]) + "] /Contents (" +
                PdfLiteral(a.contents) + ") /P " + std::to_string(page) + " 0 R" + target + " >>");
      annots += std::to_string(n) + " 0 R ";
    }
    std::string dict = "<< /Type /Page /Parent " + std::to_string(pagesObj) +
                       " 0 R /MediaBox [0 0 " + Num(p.width_) + " " + Num(p.height_) + "]";
    if (p.rotate_) dict += " /Rotate " + std::to_string(p.rotate_);
    dict += " /Resources << /Font << " + fonts + ">>";
    if (!xobjects.empty()) dict += " /XObject << " + xobjects + ">>";
    dict += " >> /Contents " + std::to_string(content) + " 0 R";
    if (!annots.empty()) dict += " /Annots [" + annots + "]";
    dict += " >>";
    w.Set(page, dict);
  }
  std::string kids;
  for (int n : pageObjects) kids += std::to_string(n) + " 0 R ";
  w.Set(pagesObj, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(pageObjects.size()) + " >>");

  std::string catalogDict = "<< /Type /Catalog /Pages " + std::to_string(pagesObj) + " 0 R";
  if (!outlines_.empty()) {
    const int root = w.Reserve();
    std::vector<int> items;
    for (size_t i = 0; i < outlines_.size(); ++i) items.push_back(w.Reserve());
    for (size_t i = 0; i < items.size(); ++i) {
      const int pageIndex = outlines_[i].second;
      std::string dest = pageIndex >= 0 && pageIndex < static_cast<int>(pageObjects.size())
                             ? std::to_string(pageObjects[pageIndex]) + " 0 R /XYZ null null null"
                             : "null /XYZ null null null";
      std::string item = "<< /Title (" + PdfLiteral(outlines_[i].first) + ") /Parent " +
                         std::to_string(root) + " 0 R /Dest [" + dest + "]";
      if (i > 0) item += " /Prev " + std::to_string(items[i - 1]) + " 0 R";
      if (i + 1 < items.size()) item += " /Next " + std::to_string(items[i + 1]) + " 0 R";
      w.Set(items[i], item + " >>");
    }
    w.Set(root, "<< /Type /Outlines /First " + std::to_string(items.front()) + " 0 R /Last " +
                    std::to_string(items.back()) + " 0 R /Count " + std::to_string(items.size()) +
                    " >>");
    catalogDict += " /Outlines " + std::to_string(root) + " 0 R";
  }
  w.Set(catalog, catalogDict + " >>");

  int info = 0;
  if (!info_.empty()) {
    std::string dict = "<<";
    for (const auto& [key, value] : info_) dict += " /" + key + " (" + PdfLiteral(value) + ")";
    info = w.Add(dict + " >>");
  }
  return w.Finish(catalog, info);
}

bool PdfBuilder::WriteTo(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes = Build();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vorlan::pdf_builder
