// Entry points our engine build adds to PDFium. They follow PDFium's public
// API conventions (opaque handles, FPDF_BOOL results, UTF-16LE wide strings)
// and are implemented in engine/ext against PDFium's object model, so nothing
// outside engine/ includes an internal PDFium header.
#ifndef VORLAN_ENGINE_FPDF_VORLAN_EXT_H_
#define VORLAN_ENGINE_FPDF_VORLAN_EXT_H_

#include "fpdf_annot.h"
#include "fpdf_progressive.h"
#include "fpdf_save.h"
#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sets the document information entry `key` (e.g. "Title") to `value`, a
// NUL-terminated UTF-16LE string. A null `value` removes the entry. Creates
// the information dictionary (and its trailer reference) when the document has
// none, so the value is written by a later save. Returns nonzero on success.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SetMetaText(FPDF_DOCUMENT document, FPDF_BYTESTRING key,
                                                     FPDF_WIDESTRING value);

// ---- Saving ----------------------------------------------------------------

// FPDF_SaveAsCopy flags as our engine reads them. Bit 4 asks for the bytes in
// plain form: every object is written decrypted and the trailer names no
// encryption dictionary, whatever password the document was opened with
// (the engine's FPDF_REMOVE_SECURITY). Combined with FPDF_NO_INCREMENTAL it is
// the library's ordinary save, flags 6; FPDF_NO_INCREMENTAL alone (2) keeps
// the document's security handler and encrypts the output with the
// document's own keys.
#define FPDF_SAVE_PLAIN FPDF_REMOVE_SECURITY
#define FPDF_SAVE_PLAIN_COPY (FPDF_NO_INCREMENTAL | FPDF_SAVE_PLAIN)
// The object number of the encryption dictionary the document was opened
// with, or 0 when it has none (or a direct one). A plain save still copies
// that object; callers that write the bytes without it blank it.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetEncryptObjectNumber(FPDF_DOCUMENT document);

// The password the document was opened with, as given (bytes, NUL-
// terminated), into `buffer` when it holds `length` bytes or more; returns
// the length including the NUL, 0 for a document that was not loaded from
// bytes.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetOpenPassword(FPDF_DOCUMENT document, char* buffer,
                                                             unsigned long length);

// Nonzero when the file the document was loaded from kept objects in object
// streams or listed them in a cross-reference stream (hybrid files too); 0
// for a file of plain objects and a classic table, and for documents made in
// memory.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_HasObjectStreams(FPDF_DOCUMENT document);
// The name a link annotation's /Dest (FPDFLink_GetDestName) or an action's
// /D (FPDFAction_GetDestName) gives when it is a named destination (a name
// or a string): its bytes and a terminating NUL, copied into `buffer` when
// `length` is large enough. Returns that byte length, or 0 when the entry is
// missing or an explicit destination. One name resolves to one destination
// of the document, so a caller may look up each name once.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFLink_GetDestName(FPDF_LINK link, void* buffer,
                                                             unsigned long length);
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFAction_GetDestName(FPDF_ACTION action, void* buffer,
                                                               unsigned long length);

// ---- Page import -----------------------------------------------------------

// Imports the pages `page_indices` (`length` zero-based indices of
// `src_doc`, in that order) into `dest_doc` at `index` (its page count when
// out of range), as FPDF_ImportPagesByIndex does, and keeps what points at
// them: link and action destinations (explicit or named) to an imported page
// name its copy, those to other pages are removed (the link is inert); the
// source's outline entries whose targets were imported are appended to the
// result's outline under their nearest kept ancestor (entries without a
// target in the document only when every page is imported or they keep
// descendants); the fields of imported widgets join the result's form, with
// a suffix ("name_2") where the result already has a top-level field of that
// name, and the source form's /DR, /DA and /NeedAppearances. Every object
// the import makes refers to objects of `dest_doc` only, so `src_doc` may be
// closed as soon as it returns. False for an
// empty list, an index outside the source or the same document twice.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPagesKeepingStructure(FPDF_DOCUMENT dest_doc,
                                                                     FPDF_DOCUMENT src_doc,
                                                                     const int* page_indices,
                                                                     unsigned long length,
                                                                     int index);

// What the page at `page_index` takes with it into another document: the
// objects its dictionary reaches (other pages, the page tree and /Parent
// aside), each with the bytes it takes in a saved file, counted without
// serialising. The first entry, object number 0, is the page dictionary
// itself. Up to `capacity` entries go into `objects` and `sizes`; returns
// how many there are (call again with room for all when that is more), 0
// for a bad document or index.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetPageFootprint(FPDF_DOCUMENT document,
                                                              int page_index, unsigned int* objects,
                                                              unsigned long* sizes,
                                                              unsigned long capacity);

// ---- Pages -----------------------------------------------------------------

// Snapshot of a page's objects (FPDFPage_Snapshot).
typedef struct fpdf_page_snapshot_t__* FPDF_PAGESNAPSHOT;

// Bits of FPDFPage_GetComplexityFlags: content that a full regeneration of
// the page's streams would not reproduce faithfully.
#define FPDF_COMPLEXITY_SHADING 0x1            // shading objects ("sh")
#define FPDF_COMPLEXITY_INLINE_IMAGE 0x2       // inline images ("BI ... EI")
#define FPDF_COMPLEXITY_FORM_XOBJECT 0x4       // form XObjects
#define FPDF_COMPLEXITY_MARKED_CONTENT 0x8     // marked-content sequences
#define FPDF_COMPLEXITY_MULTIPLE_STREAMS 0x10  // more than one content stream

// Sizes in points of the pages at `indices` (as FPDF_GetPageWidthF and
// FPDF_GetPageHeightF report them: crop box within media box, rotation
// applied) without loading the pages. Invalid indices get 0 x 0 and make the
// result false; the valid ones are still filled.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageSizeBatch(FPDF_DOCUMENT document,
                                                          const int* indices, int count,
                                                          double* widths, double* heights);

// Writes the page's pending changes into its content. When the only changes
// are objects added since the last generation, their content goes into one
// appended stream and every existing stream stays byte for byte as it is;
// any other change falls back to FPDFPage_GenerateContent.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GenerateContentDelta(FPDF_PAGE page);

// FPDF_COMPLEXITY_* bits for the page's content; 0 for plain content or an
// invalid page.
FPDF_EXPORT unsigned int FPDF_CALLCONV FPDFPage_GetComplexityFlags(FPDF_PAGE page);

// A transaction groups edits of a page; content is generated once, at its
// end. Begin only validates the page: edits between the two calls change the
// object model as usual. End generates content (as a delta when `delta` is
// nonzero, else in full) and returns whether that succeeded.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_BeginTransaction(FPDF_PAGE page);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_EndTransaction(FPDF_PAGE page, FPDF_BOOL delta);

// Copies the page's objects (types, matrices, graphics states, colours,
// text, clipping, form contents) so they can be put back later. The snapshot
// refers to the document's fonts, images and page dictionary: destroy it
// before the document is closed.
FPDF_EXPORT FPDF_PAGESNAPSHOT FPDF_CALLCONV FPDFPage_Snapshot(FPDF_PAGE page);
// Replaces the page's objects with copies of the snapshot's (the snapshot
// stays usable). Only for the page the snapshot was taken of: the same page
// dictionary of the same document (a reloaded handle of that page
// qualifies); any other page is refused (false) and left unchanged. A
// progressive render of the page in progress is ended first (its
// FPDF_RenderPage_Continue fails; close it as usual). The page's content is
// regenerated by the next content generation.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_RestoreSnapshot(FPDF_PAGE page,
                                                             FPDF_PAGESNAPSHOT snapshot);
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_DestroySnapshot(FPDF_PAGESNAPSHOT snapshot);

// Drops the page's decoded-image cache. Refused (false) while a progressive
// render of the page is in progress; the page stays fully usable.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_ReleaseCachedResources(FPDF_PAGE page);

// ---- Image objects ---------------------------------------------------------

// The object number of the image stream `image` draws: the same for every
// draw of that image on any page of the document. 0 for an inline image, a
// newly created one, or an object that is no image.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFImageObj_GetImageObjectNumber(FPDF_PAGEOBJECT image);

// Whether `image` is a stencil mask (/ImageMask true): drawn in the fill
// colour of its graphics state rather than in colours of its own.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_IsImageMask(FPDF_PAGEOBJECT image);

// Whether the image stream `image` draws is a plain JPEG file: its last
// filter DCTDecode (before it at most ASCII, Flate, LZW or run-length
// filters, and no /DecodeParms), 8 bits per component in DeviceGray,
// DeviceRGB or an ICCBased space of 1 or 3 components, with no /Decode,
// /Mask or /SMask and no stencil mask. Such an image's data with the
// filters before DCTDecode undone (FPDFImageObj_GetImageDataDecoded) is a
// JPEG file that shows what the PDF draws. False otherwise.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_IsPlainJpeg(FPDF_PAGEOBJECT image);

// The bounding box, in page space, of the area the object's clip path lets
// through (left, bottom, right, top; empty when it lets nothing through).
// False when the object has no clip path or `box` is null.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetClipBox(FPDF_PAGEOBJECT object, FS_RECTF* box);

// The image object as drawn (its image with mask, decode and fill colour,
// in the orientation of its matrix) like FPDFImageObj_GetRenderedBitmap,
// but scaled so that the object's box fills a new BGRA bitmap of `width` x
// `height` pixels, whatever its size on the page, and without the clip
// path. Sides of 1 to 32768 pixels and at most 2^28 pixels in all; null for
// a larger or empty size, an object that is no image or a failed render.
// The caller destroys the bitmap with FPDFBitmap_Destroy.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetRenderedBitmapOfSize(FPDF_DOCUMENT document,
                                                                           FPDF_PAGE page,
                                                                           FPDF_PAGEOBJECT image,
                                                                           int width, int height);

// As FPDFImageObj_GetRenderedBitmapOfSize, for an image drawn inside a form
// XObject or an annotation appearance: `toPage` maps the space the image
// object lives in (its form's) onto the page, and the object's box and
// orientation are those it has on the page. A null `toPage` is the identity.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetRenderedBitmapOfSizeWithMatrix(
    FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image, const FS_MATRIX* toPage,
    int width, int height);

// ---- Forms and annotation appearances --------------------------------------

// The page object (a form object with everything it draws, nested forms
// included, or any other object) rendered alone, with its clip path, into a
// new BGRA bitmap of `width` x `height` pixels that shows the page-space
// `region` (left, bottom, right, top), transparent where nothing is drawn.
// `toPage` maps the space the object lives in onto the page (null: the
// identity, for the page's own objects). Sides of 1 to 32768 pixels and at
// most 2^28 pixels in all; null for a larger or empty size, an empty region
// or a page of another document. The caller destroys the bitmap.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV
FPDFPageObj_RenderRegion(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT object,
                         const FS_MATRIX* toPage, const FS_RECTF* region, int width, int height);

// The same for several page objects drawn into one bitmap, in the order
// given (later ones over earlier ones): `toPage[i]` maps the space object i
// lives in onto the page (a null `toPage`: the identity for all). Null when
// any object is null, `count` is below 1, or as above.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFPageObj_RenderObjectsRegion(
    FPDF_DOCUMENT document, FPDF_PAGE page, const FPDF_PAGEOBJECT* objects, const FS_MATRIX* toPage,
    int count, const FS_RECTF* region, int width, int height);

// The object number of the form XObject stream `form` draws: the same for
// every draw of that form on any page. 0 for an object that is no form or a
// form without a numbered stream.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFFormObj_GetStreamObjectNumber(FPDF_PAGEOBJECT form);

// The matrix that takes the objects of the annotation's normal appearance
// (FPDFAnnot_GetObject) to page space: the appearance stream's /Matrix, then
// its transformed /BBox fitted onto the annotation's /Rect. False when the
// annotation has no normal appearance or its box is empty.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_GetAppearanceMatrix(FPDF_ANNOTATION annot,
                                                                  FS_MATRIX* matrix);

// ---- Text objects ----------------------------------------------------------

// The text of every text object of a text page's page (form contents
// included), gathered in one scan of the text page's characters; asking
// FPDFTextObj_GetText for each object in turn scans them all once per object.
typedef struct fpdf_objecttexts_t__* FPDF_OBJECTTEXTS;

// Gathers the texts; null for a null text page. Close the result with
// FPDFText_CloseObjectTexts before the page is closed: it is keyed by the
// page's objects.
FPDF_EXPORT FPDF_OBJECTTEXTS FPDF_CALLCONV FPDFText_LoadObjectTexts(FPDF_TEXTPAGE text_page);
// What FPDFTextObj_GetText(text_object, text_page, buffer, length) returns
// for the text page `texts` was gathered from: the same UTF-16LE text
// (generated blanks and line breaks included), the same length protocol
// (bytes with the terminator; the buffer is written only when large
// enough), 0 for a null `texts` or an object that is no text object.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFText_GetObjectText(FPDF_OBJECTTEXTS texts,
                                                               FPDF_PAGEOBJECT text_object,
                                                               FPDF_WCHAR* buffer,
                                                               unsigned long length);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_CloseObjectTexts(FPDF_OBJECTTEXTS texts);
// The same texts read from the page's objects without a text page: per
// object, the Unicode of its codes, the blanks its own spacing opens, redrawn
// glyphs and repeated objects counted once, ligatures spelled out and
// right-to-left stretches in the text page's order, and the blank the text
// page puts after an object followed by another of its line after a gap.
// Unlike the text page it generates no line break between objects, takes
// the character spacing of an object of two or three glyphs and a jump back
// by more than an em for word gaps, and notes an object's pieces (below).
// Null for a null page; close the result with FPDFText_CloseObjectTexts
// before the page is closed.
FPDF_EXPORT FPDF_OBJECTTEXTS FPDF_CALLCONV FPDFText_LoadPageObjectTexts(FPDF_PAGE page);
// The pieces of an upright, left-to-right object's text that stand apart on
// the page (gathered by FPDFText_LoadPageObjectTexts only): in a string
// that jumps back by more than an em somewhere (the labels of a diagram
// placed by kerning), the stretches between such jumps and gaps wider than
// two ems. A string that only leaves wide gaps (aligned columns of a
// listing) is one piece. 0 when the object is one piece, or for a null `texts` or an
// object that is no text object. Each piece's text (blanks at the breaks
// trimmed, those at the object's ends kept) uses FPDFText_GetObjectText's
// length protocol; `left` and
// `right` (either may be null) receive its extent along the baseline in
// page space. 0 for an index out of range.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountObjectPieces(FPDF_OBJECTTEXTS texts,
                                                         FPDF_PAGEOBJECT text_object);
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFText_GetObjectPiece(FPDF_OBJECTTEXTS texts,
                                                                FPDF_PAGEOBJECT text_object,
                                                                int index, float* left,
                                                                float* right, FPDF_WCHAR* buffer,
                                                                unsigned long length);

// ---- Changed stock behaviour ---------------------------------------------
//
// FPDFTextObj_GetText(object, NULL, buffer, length): with no text page, ours
// returns the object's own text (each character code decoded through the
// object's font), with the usual length protocol; stock PDFium returns 0.

// ---- Rendering -------------------------------------------------------------

// Starts a progressive render of `page` into `bitmap` like
// FPDF_RenderPageBitmapWithMatrix: the page's display transform, then
// `matrix`, clipped to `clipping` (bitmap pixels; null: the whole bitmap).
// Continue with FPDF_RenderPage_Continue and finish with
// FPDF_RenderPage_Close, as for FPDF_RenderPageBitmap_Start. Returns
// FPDF_RENDER_TOBECONTINUED (1), FPDF_RENDER_DONE (2) or FPDF_RENDER_FAILED.
// Pixels equal those of FPDF_RenderPageBitmapWithMatrix with the same
// arguments, however the render is sliced.
FPDF_EXPORT int FPDF_CALLCONV FPDF_RenderPageBitmap_StartWithMatrix(FPDF_BITMAP bitmap,
                                                                    FPDF_PAGE page,
                                                                    const FS_MATRIX* matrix,
                                                                    const FS_RECTF* clipping,
                                                                    int flags, IFSDK_PAUSE* pause);

// ---- Page objects ----------------------------------------------------------

// The object's id: unique among the live objects of the process (so of a
// page), given on first request and kept while other objects are added,
// removed or moved, and while the object itself moves within its page. -1
// for a null object. An object destroyed (FPDFPageObj_Destroy) or freed with
// its page (FPDF_ClosePage) loses its id for good; ids are not reused.
FPDF_EXPORT int FPDF_CALLCONV FPDFPageObj_GetId(FPDF_PAGEOBJECT page_object);

// The object of `page` (at any depth inside form objects) whose id is `id`,
// or null: for a negative id, an id never handed out, or one of an object
// that is no longer on the page.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPage_GetObjectById(FPDF_PAGE page, int id);

// The tight box of what the object draws, in the space of its parent (the
// page, or the form object holding it), as FPDFPageObj_GetBounds reports
// its loose box: text by its glyph outlines, a path by its geometry (curves
// by their turning points, without the stroke's width; a lone move draws
// nothing), an image by its placed unit square, a form by the union of its
// visible children. False for a null argument, an object that draws nothing
// (blank text, an empty path or form) or text in a Type 3 font.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetExactBounds(FPDF_PAGEOBJECT page_object,
                                                               float* left, float* bottom,
                                                               float* right, float* top);

// Flag of FPDFFormObj_RemoveObjectSafe: free the detached object at once.
#define FPDF_REMOVE_OBJECT_DESTROY 0x1

// Takes `page_object` out of `form_object`'s form and marks the form object
// changed (the form's content is regenerated with its page's). With `flags`
// 0 the detached object is not freed: text pages, renders or handles may
// still point at it, so the engine keeps it until
// FPDF_ReleaseDetachedObjects for its document; the caller must neither
// destroy nor reuse it. With FPDF_REMOVE_OBJECT_DESTROY it is freed now.
// False, and nothing changed, when the object is not a direct child of the
// form or an unknown flag is set.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_RemoveObjectSafe(FPDF_PAGEOBJECT form_object,
                                                                 FPDF_PAGEOBJECT page_object,
                                                                 int flags);

// Marks `form_object` changed and its form's content for regeneration
// (through `first_child`, its first object, or null for an empty form), so
// that a change deeper inside reaches the saved file: call it for each
// enclosing form object, innermost first, after changing a nested object.
// False when `form_object` is no form object or `first_child` is not one
// of its objects.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_BubbleDirty(FPDF_PAGEOBJECT form_object,
                                                            FPDF_PAGEOBJECT first_child);

// Grows the /BBox of `form_object`'s form, and of every form between it and
// `page_object` (an object inside it at any depth), so that each covers
// what `page_object` draws: after a move, no enclosing form clips it away.
// A /BBox already covering it stays as it is. False when `form_object` is
// no form object or `page_object` is not inside it.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFormObj_CoverObject(FPDF_PAGEOBJECT form_object,
                                                            FPDF_PAGEOBJECT page_object);

// Gives the form object `form_object` on `page` (at any depth) a form
// stream of its own when other placements share its stream (another form
// object on the page draws it, or the document refers to it twice), or
// whenever `always` is set (for a form inside one that was just given its
// own stream: the copy refers to it too), so that
// changing what it holds leaves the others as they are. The form object is
// then replaced by a new one in its place, holding the same objects (their
// handles stay valid) and taking over its id; the old handle is dead.
// Returns the form object to use from now on (`form_object` itself when
// nothing is shared), or null when `form_object` is no form object on the
// page or the stream cannot be copied.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFFormObj_TakeOwnStream(FPDF_PAGE page,
                                                                    FPDF_PAGEOBJECT form_object,
                                                                    FPDF_BOOL always);

// The page's top-level objects in list order, as FPDFPage_GetObject gives
// them one by one, into `objects` (at most `capacity` of them). Returns the
// page's object count (more than were written when `capacity` is smaller),
// or -1 for an invalid page or arguments. One call instead of one per
// object, each of which checks the page again.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetObjects(FPDF_PAGE page, FPDF_PAGEOBJECT* objects,
                                                  int capacity);

// Makes an object taken off its page count as new: inserted again, it is
// written after all of the page's existing content (as objects created
// with the API are) instead of at the end of the content stream it came
// from, so that an object moved to the end of the list is drawn last in
// the saved file too. Use it only on an object that is on no page.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_ResetContentStream(FPDF_PAGEOBJECT page_object);

// Frees the objects FPDFFormObj_RemoveObjectSafe detached from the forms of
// `document`. Call it before FPDF_CloseDocument, once the document's pages
// are closed.
FPDF_EXPORT void FPDF_CALLCONV FPDF_ReleaseDetachedObjects(FPDF_DOCUMENT document);

// ---- Text search -------------------------------------------------------------

// FPDFText_FindStart with the term taken unit by unit: each UTF-16 unit of
// `findwhat` (NUL-terminated) is one character of the term, surrogates
// included, as a text page holds the text its fonts' ToUnicode maps give. So
// a term outside the basic plane matches on every platform (the stock call
// fuses its surrogate pairs where wchar_t has 32 bits, and finds nothing).
// Null for a null text page and for a null or empty term (with which the
// stock search never returns from FPDFText_FindNext). Close the handle with
// FPDFText_FindClose.
FPDF_EXPORT FPDF_SCHHANDLE FPDF_CALLCONV FPDFText_FindStartUnits(FPDF_TEXTPAGE text_page,
                                                                 FPDF_WIDESTRING findwhat,
                                                                 unsigned long flags,
                                                                 int start_index);

// ---- Annotations -------------------------------------------------------------

// FPDFPage_CreateAnnot, but the new annotation dictionary is an indirect
// object and the page's /Annots holds a reference to it, as the PDF format
// requires (the stock call puts the dictionary itself into the array).
// Null for a bad page or a subtype FPDFAnnot_IsSupportedSubtype refuses.
// Close the handle with FPDFPage_CloseAnnot.
FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV
FPDFPage_CreateIndirectAnnot(FPDF_PAGE page, FPDF_ANNOTATION_SUBTYPE subtype);

// Sets `key` of the annotation's dictionary to the name object `value`
// (8-bit, without the slash), replacing what was there. False for a null
// annotation, a null or empty key or a null value.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_SetNameValue(FPDF_ANNOTATION annot,
                                                           FPDF_BYTESTRING key,
                                                           FPDF_BYTESTRING value);

// Removes `key` from the annotation's dictionary; true also when the key was
// absent. False for a null annotation or a null or empty key.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_RemoveKey(FPDF_ANNOTATION annot, FPDF_BYTESTRING key);

// The colour entry itself (/C, or /IC for FPDFANNOT_COLORTYPE_InteriorColor)
// with /CA as alpha (1 when absent), 0-255 each, also for an annotation with
// an appearance stream (where FPDFAnnot_GetColor refuses, and which the
// engine gives an annotation it draws). False when the entry is absent,
// empty or transparent.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_GetColorEntry(FPDF_ANNOTATION annot,
                                                            FPDFANNOT_COLORTYPE type,
                                                            unsigned int* R, unsigned int* G,
                                                            unsigned int* B, unsigned int* A);

// ---- Bookmarks ---------------------------------------------------------------
//
// Outline edits keep /First, /Last, /Prev, /Next and /Parent of every chain
// they touch consistent and recompute every /Count (an item with children
// stays open unless its /Count was negative). Bookmark handles given to them
// are checked to be items of the document's outline before they are used
// (except by FPDFBookmark_SetTitle, which has no document); a handle of
// another document or of a deleted bookmark is refused.

// Adds a bookmark titled `title` (UTF-16LE, NUL-terminated) under `parent`
// (null: at the top level), right after `previous_sibling` (null: as the
// first child; otherwise it must be a child of that parent). Its
// destination is page `page_index` at (x, y) ("/XYZ x y 0"); a negative
// index gives no destination. Creates the outline when the document has
// none. Returns the new bookmark, or null (a page index beyond the last
// page, an unknown parent or sibling).
FPDF_EXPORT FPDF_BOOKMARK FPDF_CALLCONV FPDFBookmark_Add(FPDF_DOCUMENT document,
                                                         FPDF_BOOKMARK parent,
                                                         FPDF_BOOKMARK previous_sibling,
                                                         FPDF_WIDESTRING title, int page_index,
                                                         float x, float y);

// Sets the bookmark's /Title (UTF-16LE, NUL-terminated). False for a null
// argument.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_SetTitle(FPDF_BOOKMARK bookmark,
                                                          FPDF_WIDESTRING title);

// Takes the bookmark and its whole subtree out of the outline. The removed
// items are emptied (nothing of them is saved); their handles must not be
// used again except to be refused. False when the bookmark is not in the
// document's outline.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_Delete(FPDF_DOCUMENT document,
                                                        FPDF_BOOKMARK bookmark);

// Moves the bookmark, with its subtree, under `new_parent` (null: the top
// level) right after `previous_sibling` (null: first), which must be a child
// of the new parent other than the bookmark itself. Refused (false, nothing
// changed) when the new parent is the bookmark or lies in its subtree.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_MoveTo(FPDF_DOCUMENT document,
                                                        FPDF_BOOKMARK bookmark,
                                                        FPDF_BOOKMARK new_parent,
                                                        FPDF_BOOKMARK previous_sibling);
// ---- Text object editing -----------------------------------------------------

// Number of glyphs (character codes) the text object draws; -1 for a null
// object or one that is no text object.
FPDF_EXPORT int FPDF_CALLCONV FPDFTextObj_GetGlyphCount(FPDF_PAGEOBJECT text_object);

// The origin of each glyph of the text object, in the space the object is
// drawn in (page space for a top-level object), as the text page places its
// characters: x and y of glyph i in `xy[2 i]` and `xy[2 i + 1]`, for the
// first `capacity` glyphs. Returns the glyph count (-1 for a null object or
// one that is no text object).
FPDF_EXPORT int FPDF_CALLCONV FPDFTextObj_GetGlyphOrigins(FPDF_PAGEOBJECT text_object, float* xy,
                                                          int capacity);

// Replaces the object's text by `length` UTF-16LE units of `text` (no
// terminator needed; surrogate pairs form one character), each character
// encoded through the object's font as FPDFText_SetText does. Font, size,
// matrix, render mode, colours and character spacing stay. False, with the
// object unchanged, for a null or non-text object, a null text, length < 1,
// text the font encodes as nothing, or text with a character the font
// cannot encode.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_ReplaceText(FPDF_PAGEOBJECT text_object,
                                                            const FPDF_WCHAR* text, int length);

// Sets the text object's character codes to `codes` and places glyph i at
// `positions[i]` along the baseline (thousandths of the font size from the
// object's origin), through the adjustments between glyphs: text shaped
// outside the engine, whose advances and offsets differ from the font's
// widths. The first glyph stands at the origin. False for a null or
// non-text object, null arrays, count 0 or a position that is not finite.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_SetGlyphsAt(FPDF_PAGEOBJECT text_object,
                                                         const uint32_t* codes,
                                                         const float* positions, size_t count);

// Rewrites the ToUnicode map of a composite font with code `codes[i]` (two
// bytes) reading the next `lengths[i]` UTF-16 units of `texts` (1 to 256),
// in place of what it read before; every other code keeps its text. The
// font reads the new map at once. False for a null or non-composite font,
// null arrays or a font without a ToUnicode stream.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_SetToUnicode(FPDF_FONT font, const uint32_t* codes,
                                                          const FPDF_WCHAR* texts,
                                                          const size_t* lengths, size_t count);

// Splits the text object before glyph `glyph_index` (1 to count - 1) into
// two new objects that together draw exactly what it draws: the first with
// its glyphs before the index, the second with the rest, starting where the
// first's advance (widths, character and word spacing, adjustments) ends.
// Both copy its font, size, states and content stream. The source object is
// not changed or removed; the new objects are on no page and belong to the
// caller (insert or destroy them); an out pointer that is null makes its
// part be freed at once. False, with the outs null, for a null or non-text
// object or an index outside 1 to count - 1.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_SplitAt(FPDF_PAGEOBJECT text_object,
                                                        int glyph_index, FPDF_PAGEOBJECT* first,
                                                        FPDF_PAGEOBJECT* second);

// Sets the object's character spacing to `spacing` unscaled text-space units
// (as a PDF Tc operand: added after every glyph), replacing the spacing it
// had, a Tc read from the file included. The spacing is held in the per-glyph
// adjustments of the object's text, which the content writer writes (as TJ
// numbers), so it survives a regeneration of the page's content and a save;
// the text state's own Tc becomes 0. False for a null or non-text object, a
// spacing that is not finite or a font size of 0.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_SetCharSpacing(FPDF_PAGEOBJECT text_object,
                                                               float spacing);

// ---- Form fields -----------------------------------------------------------

// Creates a field of form field type `type` (FPDF_FORMFIELD_PUSHBUTTON to
// FPDF_FORMFIELD_SIGNATURE) with one widget on `page` at the rectangle
// (left, top, right, bottom in page space), enters it in the document's
// /AcroForm /Fields (creating /AcroForm with a default appearance and a
// /Helv font resource when missing) and gives the widget an appearance.
// `name` is UTF-8 (null or empty: "Field"); when a field of that fully
// qualified name exists, "_1", "_2", ... is appended to make it unique. A
// radio group is a field with the widget as its kid, on state "Choice1".
// Returns the new widget (close with FPDFPage_CloseAnnot) or null for a bad
// handle, a page of another document, an unknown type or an empty rectangle.
FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV FPDFPage_CreateFormField(FPDF_PAGE page,
                                                                   FPDF_DOCUMENT document, int type,
                                                                   FPDF_BYTESTRING name, float left,
                                                                   float top, float right,
                                                                   float bottom);

// Adds another button to the radio group of widget `annot` (a kid of its
// field) on `page`, with an on state of its own ("ChoiceN", the first number
// no button of the group uses). Null when `annot` is no kid widget of a radio
// field or the rectangle is empty.
FPDF_EXPORT FPDF_ANNOTATION FPDF_CALLCONV FPDFAnnot_AddWidget(FPDF_ANNOTATION annot, FPDF_PAGE page,
                                                              float left, float top, float right,
                                                              float bottom);

// Appends `option` (UTF-8, stored as a PDF text string) to the /Opt of the
// choice field of widget `annot` and rebuilds the appearances of its
// widgets. False for a null argument or a widget of another field type.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_AddOption(FPDF_ANNOTATION annot,
                                                        FPDF_BYTESTRING option);

// Removes the /Opt (and the selected indices /I) of the choice field of
// widget `annot`; its value stays. False as FPDFAnnot_AddOption.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_ClearOptions(FPDF_ANNOTATION annot);

// Rebuilds the normal appearance of text or choice widget `annot` from its
// field's value (and options and selection). False for a widget of another
// field type or no widget.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_UpdateFieldAppearance(FPDF_ANNOTATION annot);

// Gives the button field of widget `annot` the on state the widget shows
// (its /AS) as its value. A field with /Opt is given the widget's place
// among the field's widgets by the engine's check, which names no state
// when the widget's on state differs from its place (widgets that turn on
// in unison share one). False, changing nothing, when `annot` is no button
// widget or shows no on state.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_SetButtonValueToOnState(FPDF_ANNOTATION annot);

// ---- Redaction scrubbing ----------------------------------------------------

// FPDFPage_RemoveAnnot for an annotation removed by a redaction: its popups
// leave the page too; a widget's field loses /V, /DV and /RV (on the fields
// above it as well), the widget leaves the field's /Kids, and a field left
// without kids leaves its parent's /Kids or /AcroForm /Fields (and /CO);
// the field's other widgets lose their appearance streams (buttons are
// turned off). The structure element of each removed annotation loses its
// reference to it and, with the elements above it, /ActualText, /Alt and
// /E. What is left of each removed dictionary is /Type, /Subtype and /Rect.
// Other annotations may change index. False for a bad page or index.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_RemoveAnnotForRedaction(FPDF_PAGE page, int index);

// What a redaction of the `count` page-space rectangles must scrub outside
// the page's content, noted before the page's objects are edited (nothing
// changes yet): the marked content of objects whose bounds meet a rectangle
// (touching counts), and the structure elements that own it. Null for a bad
// page or a null `rects` with a positive count.
typedef struct fpdf_redaction_scrub_t__* FPDF_REDACTIONSCRUB;
FPDF_EXPORT FPDF_REDACTIONSCRUB FPDF_CALLCONV FPDFPage_PlanRedactionScrub(FPDF_PAGE page,
                                                                          const FS_RECTF* rects,
                                                                          int count);
// Carries the plan out once the redaction is applied: the noted marked
// content loses /ActualText, /Alt and /E, and so do the structure elements
// that own it (through /StructParents and the parent tree) and the elements
// above them; the page loses /Thumb, /PieceInfo and /Metadata; the document
// loses its XFA packets (/AcroForm /XFA, /NeedsRendering).
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_ApplyRedactionScrub(FPDF_PAGE page,
                                                                 FPDF_REDACTIONSCRUB plan);
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_DestroyRedactionScrub(FPDF_REDACTIONSCRUB plan);

// Before a redacted document is written: its XFA packets go, every string of
// its information dictionary but the dates is emptied, and the catalog's
// /Metadata is replaced by an empty XMP packet. False for a bad document.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ScrubRedactedDocument(FPDF_DOCUMENT document);

// ---- Font programs ------------------------------------------------------------

// The glyph indices that the text objects of `page` (inside form objects
// too) draw in `font`, ascending and each once: up to `capacity` of them are
// copied into `glyphs` (which may be null). Returns how many there are, or
// -1 for a null page or font.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetFontGlyphs(FPDF_PAGE page, FPDF_FONT font,
                                                     unsigned int* glyphs, int capacity);

// As FPDFPage_GetFontGlyphs, the character codes instead of the glyphs.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetFontCodes(FPDF_PAGE page, FPDF_FONT font,
                                                    unsigned int* codes, int capacity);

// Replaces the widths (W) of a composite Identity-H font, and its
// CIDToGIDMap stream when it has one, by those of the `count` codes at
// `codes` alone, as the font measures and maps them: the widths and map it
// was loaded with stay in the engine, so later text in other codes is still
// measured and drawn right, and a later call can list them again. False for
// any other font.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_KeepWidthsOf(FPDF_FONT font, const unsigned int* codes,
                                                          int count);

// Whether `font` embeds a TrueType program (a FontFile2 stream, of the
// descendant font for a composite font).
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_HasFontFile2(FPDF_FONT font);

// Replaces the bytes of the font's FontFile2 stream (and its Length1) with
// `size` bytes at `data`, written by the next save. The font keeps drawing
// with the program it was loaded with. Returns false when the font embeds
// no TrueType program.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_SetFontFile2(FPDF_FONT font, const uint8_t* data,
                                                          unsigned long size);

// ---- Page organisation -----------------------------------------------------

// Moves the page at `from` to `to` (both indices of the document as it is),
// checking that the page tree holds as many pages as before, with that page
// at `to`. FPDF_MOVE_PAGE_MOVED when it does; FPDF_MOVE_PAGE_REFUSED when
// the document holds its pages as before (a bad index, the engine refusing,
// or a damaged tree that kept the page at `from` and took it a second time
// at `to`, whose second entry is removed again); FPDF_MOVE_PAGE_DAMAGED
// when neither holds (the tree gave the page up and would not take it back:
// the caller counts the pages again).
#define FPDF_MOVE_PAGE_MOVED 1
#define FPDF_MOVE_PAGE_REFUSED 0
#define FPDF_MOVE_PAGE_DAMAGED (-1)
FPDF_EXPORT int FPDF_CALLCONV FPDF_MovePageChecked(FPDF_DOCUMENT document, int from, int to);

// Whether the page the engine has just inserted at `page_index` (a new page
// dictionary, FPDFPage_New) went into the page tree: its /Parent lists it
// among its /Kids. False for a page the engine counts but a damaged tree
// did not take (no save would write it).
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_PageTreeTookPage(FPDF_DOCUMENT document,
                                                          int page_index);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VORLAN_ENGINE_FPDF_VORLAN_EXT_H_
