/*
 * Vorlan: the native PDF engine layer.
 *
 * Plain C functions (C99, the platform's C calling convention) for an
 * application's foreign-function interface. Call InitLibrary once before any
 * other function. Every function may be called from any thread: engine work
 * is serialised inside the library, and hit tests and coordinate conversions
 * are served ahead of queued rendering and background work. The library
 * starts no threads; callbacks run on the calling thread.
 *
 * Conventions
 *   - VorlanBool is one byte: 1 true, 0 false. Counts and indices are signed
 *     32-bit; page indices are zero-based.
 *   - Text passed in and handed out is NUL-terminated UTF-8. Strings the
 *     library hands out are always well-formed UTF-8: where a document holds
 *     text that has no UTF-8 form (an unpaired UTF-16 surrogate), U+FFFD
 *     stands in its place.
 *   - Every file path parameter, for reading or writing (documents, saved
 *     and protected copies, merge, extract and split outputs, DOCX packages,
 *     font and picture files), is NUL-terminated UTF-8 on every platform. On
 *     Linux its bytes go to the system unchanged. On Windows it is converted
 *     to UTF-16 and opened with the wide-character API, so a name in any
 *     language works, and it is made absolute with the "\\?\" prefix, so a
 *     path longer than MAX_PATH (260) works too. A path that is not valid
 *     UTF-8 opens or creates nothing, on either platform: it is taken as a
 *     file that cannot be opened, with the function's line for that (a
 *     writer's "cannot write %s: %s" gives the reason "path is not valid
 *     UTF-8"; LoadDocument, which otherwise logs nothing, logs
 *     "LoadDocument: cannot open %s: path is not valid UTF-8").
 *   - Every written file replaces its target only once complete: the bytes
 *     go to a new file in the target's folder, are flushed to disk and the
 *     new file is renamed over the target, which keeps its permission bits
 *     (a symbolic link at the path is replaced, never followed; a device
 *     such as /dev/null is written directly). When anything fails the
 *     function returns its failure result and logs one line ending in the
 *     system's reason ("SaveDocument: cannot write %s: %s" and the like
 *     below); the target is then as it was and no new file is left. A
 *     document can be saved over the file it was opened from.
 *   - Handles are the engine's own opaque pointers. A null handle makes a
 *     function return its failure result at once. A closed document or page
 *     handle (closed by CloseDocument or ClosePage, or a page whose document
 *     was closed) is recognised and refused with the same failure result,
 *     never dereferenced, as long as the engine has not handed out the same
 *     address again for a new document or page; a function writes a line for
 *     it only where it says so below. Drop handles once closed.
 *   - Failure results are null, 0 (false), 0 as a count, or -1, as each
 *     function states; functions returning void do nothing on failure.
 *     Besides the failures each function names, an internal failure makes
 *     any function that works on documents return its failure result:
 *     memory running out (a record that cannot be allocated gives null
 *     without a line; elsewhere the line "<function>: out of memory") or an
 *     unexpected error ("<function>: <reason>" or "<function>: unexpected
 *     exception"; ConvertPdfToDocx writes its own lines, stated there).
 *   - Diagnostics: where a function says so (mostly on a failure), it writes
 *     one line to the standard error stream, exactly as quoted below with
 *     %p, %d, %s and %.1f standing for the handle, number, text or time.
 *     There is no other logging.
 *   - Memory: the caller's buffers are only read or written during the call
 *     and never kept or freed (except the data of LoadDocumentFromMemory,
 *     read while that document is open). What the library hands out belongs
 *     to the caller until it is passed to the release function the
 *     producing function names (records: their own Free* function;
 *     FreeBuffer and Vorlan_FreeString say what they release). Release
 *     functions accept null and never wait for other threads' work.
 */
#ifndef VORLAN_H_
#define VORLAN_H_

#include <stdint.h>

#if defined(_WIN32)
#if defined(VORLAN_BUILDING_LIBRARY)
#define VORLAN_API __declspec(dllexport)
#else
#define VORLAN_API __declspec(dllimport)
#endif
#else
#define VORLAN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t VorlanBool;

/* Opaque handles (the engine's own pointers; a snapshot is the library's own
 * record). */
typedef struct fpdf_document_t__* VorlanDocument;
typedef struct fpdf_page_t__* VorlanPage;
typedef struct fpdf_form_handle_t__* VorlanFormHandle;
typedef struct vorlan_page_snapshot_t__* VorlanPageSnapshot;

/* Progress of a long call (SplitBySize, BakeWatermark, CompressDocument,
 * ConvertPdfToDocx): `done` of `total`, where each of those functions says
 * what it counts. A progress callback runs on the thread that made the call,
 * during it, while the library's lock is held and the library is busy with
 * the work: do not call the library from it (the document is in use), and do
 * not wait there for another thread that calls the library (that thread
 * waits for the lock this one holds: a deadlock). Return promptly; there is
 * no way to cancel from it. */
typedef void (*VorlanProgressCallback)(int32_t done, int32_t total);

/* ---- Library ------------------------------------------------------------ */

/* Starts the engine. Call once before any engine work; later calls, from any
 * thread, do nothing more. */
VORLAN_API void InitLibrary(void);

/* Ends the engine. Open documents are not closed; call nothing afterwards.
 * InitLibrary does not restart the engine in the same process. */
VORLAN_API void DestroyLibrary(void);

/* The engine's code for the calling thread's last failed document load by
 * LoadDocument or LoadDocumentFromMemory (unchanged by later successful
 * loads): 0 none, 1 unspecified, 2 file not found or unreadable, 3 not a PDF
 * or damaged, 4 password required or wrong, 5 unsupported security handler,
 * 6 page. */
VORLAN_API uint32_t VorlanGetLastError(void);

/* ---- Documents ---------------------------------------------------------- */

/* Opens the PDF file at `path` (UTF-8, see the conventions). `password` may
 * be null (no password). Returns the document, or null for a null path or
 * when the file cannot be opened (no line is written, except for a path
 * that is not UTF-8; VorlanGetLastError tells why). Close it with
 * CloseDocument. */
VORLAN_API VorlanDocument LoadDocument(const char* path, const char* password);

/* Opens a PDF held in memory: `size` bytes at `data`. The library reads from
 * `data` while the document is open: keep it alive and unchanged until
 * CloseDocument. Null for null data or size <= 0 (no line), or when the
 * engine cannot open it (logs "LoadDocumentFromMemory: FPDF_LoadMemDocument
 * failed"; VorlanGetLastError tells why). */
VORLAN_API VorlanDocument LoadDocumentFromMemory(const void* data, int32_t size,
                                                 const char* password);

/* A new empty document (no pages), or null when the engine cannot create one
 * (no line). Close it with CloseDocument. */
VORLAN_API VorlanDocument CreateNewDocument(void);

/* Closes the document and everything belonging to it: its pages (their
 * handles become closed handles; unsaved page edits are lost), its form-fill
 * handles and its cached state. Null or an already closed handle: nothing
 * happens, no line. */
VORLAN_API void CloseDocument(VorlanDocument document);

/* Number of pages; 0 for a null or closed document (no line). */
VORLAN_API int32_t GetPageCount(VorlanDocument document);

/* Document information entries, each a UTF-8 string or null when the entry is
 * absent or empty. Dates are returned as the file holds them
 * ("D:YYYYMMDDHHmmSS..."). The record and its strings belong to the library's
 * allocator: release them together with FreeDocumentMetadata, never one by
 * one. */
typedef struct DocumentMetadata {
  char* title;
  char* author;
  char* subject;
  char* keywords;
  char* creator;
  char* producer;
  char* creationDate;
  char* modDate;
} DocumentMetadata;

/* A new record, or null for a null or closed document (no line) or when
 * memory runs out. Free it with FreeDocumentMetadata. */
VORLAN_API DocumentMetadata* GetDocumentMetadata(VorlanDocument document);

/* Frees a record from GetDocumentMetadata and all its strings. Null is
 * accepted. */
VORLAN_API void FreeDocumentMetadata(DocumentMetadata* metadata);

/* Sets an information entry to `value` (UTF-8). `key` must be exactly one of
 * "Title", "Author", "Subject", "Keywords", "Creator" (case-sensitive);
 * others are refused. A null or empty `value` removes the entry. Returns 1 on
 * success; 0 for a null key, a refused key, a null or closed document (no
 * line), or an engine failure. */
VORLAN_API VorlanBool SetDocumentMetadataField(VorlanDocument document, const char* key,
                                               const char* value);

/* ---- Pages -------------------------------------------------------------
 *
 * Page handles are shared: LoadPage returns the same handle for the same
 * document and index while it is open and counts its holders; each holder
 * calls ClosePage once, and the last close writes pending edits into the
 * page's content and closes it. Closing the document closes its pages (their
 * handles become closed handles and unsaved edits are lost). */

/* The page at `index` with one more holder, or null: for a null document
 * (no line), a closed document (logs "LoadPage: STALE DOC HANDLE detected
 * (doc %p already closed)"), or an index the engine cannot load, out of
 * range included (logs "LoadPage: FPDF_LoadPage failed for page=%d").
 * Give the hold back with ClosePage. */
VORLAN_API VorlanPage LoadPage(VorlanDocument document, int32_t index);

/* Gives back one hold of a page; the last one writes pending edits into the
 * page's content and closes the page. Null, closed, or a page whose document
 * was closed: nothing happens, no line. */
VORLAN_API void ClosePage(VorlanPage page);

/* Closes the page at `index` for every holder (their handles become closed
 * handles; pending edits are dropped) and returns a freshly loaded handle
 * with one holder. Null for a null document (no line), a closed document
 * (logs "ForceReloadPage: STALE DOC HANDLE (doc %p)"), or an index the engine
 * cannot load (logs "ForceReloadPage: FPDF_LoadPage failed for page=%d"). */
VORLAN_API VorlanPage ForceReloadPage(VorlanDocument document, int32_t index);

/* Tells the library that `count` pages were inserted at `index` into a
 * document whose pages the application holds, so the indices of its loaded
 * pages at or after `index` move up by `count`. Null or closed document, or
 * count <= 0: nothing, no line. A count that would move a loaded page's
 * index past 2^31 - 1 changes nothing and logs "OnPageImported: %d pages
 * inserted at %d would move pages past the largest index; nothing
 * changed". */
VORLAN_API void OnPageImported(VorlanDocument document, int32_t index, int32_t count);

/* Keeps a window of loaded pages: loads each page of `indices` (count
 * entries) that is not loaded, then closes every loaded page of the document
 * outside the window that has exactly one holder. A page the window loads
 * has the window as its one holder: LoadPage it to use it (the window then
 * leaves it open while that hold lasts). A page outside the window that the
 * application holds exactly once is closed too, and that handle becomes a
 * closed handle. Null arguments, count <= 0 or a closed document: nothing,
 * no line; an index that cannot be loaded logs as LoadPage does. */
VORLAN_API void Vorlan_PreloadPagesBatch(VorlanDocument document, const int32_t* indices,
                                         int32_t count);

/* Page size in points (rotation applied) into *width and *height. 0 for a
 * null argument or a closed page (no line; the outputs are untouched). */
VORLAN_API VorlanBool GetPageSize(VorlanPage page, double* width, double* height);

/* Sizes of the pages at `indices` (count entries) into `widths` and
 * `heights` (count entries each), without loading them. 0 for a null
 * argument, count <= 0, a closed document (no line) or an invalid index
 * (valid entries are still filled). */
VORLAN_API VorlanBool Vorlan_GetPageSizeBatch(VorlanDocument document, const int32_t* indices,
                                              int32_t count, double* widths, double* heights);

/* Rotation in degrees: 0, 90, 180 or 270; 0 also for a null or closed page
 * (no line). */
VORLAN_API int32_t GetPageRotation(VorlanPage page);

/* Turns the page 90 degrees further clockwise (an edit, written on the last
 * close). 0 for a null or closed page (no line). */
VORLAN_API VorlanBool RotatePage(VorlanPage page);

/* Writes the page's objects into its content now (full generation) and
 * returns whether the engine succeeded. Every call on a live page logs
 * ">>> Generating page content... lock_wait=%.1fms generate=%.1fms page=%p"
 * and an empty line (the time spent waiting for the engine and generating,
 * in milliseconds). The page's
 * pending-edit marks are left as they are. 0 for a null or closed page (no
 * line). */
VORLAN_API VorlanBool GeneratePageContent(VorlanPage page);

/* Forgets the page's pending-edit marks (its content is then not regenerated
 * on close). Null or closed page: nothing, no line. */
VORLAN_API void ResetPageDirty(VorlanPage page);

/* Begins a transaction on the page; 0 for a null or closed page (no line)
 * or when the engine refuses. */
VORLAN_API VorlanBool Vorlan_BeginTransaction(VorlanPage page);

/* Ends the transaction: generates the page's content (as a delta when
 * `allowDelta` is 1 and only additions are pending) and clears its marks.
 * Returns whether content was generated; 0 for a null or closed page (no
 * line). */
VORLAN_API VorlanBool Vorlan_EndTransaction(VorlanPage page, VorlanBool allowDelta);

/* A copy of the page's objects to restore later, or null for a null or
 * closed page (no line) or an engine failure. The snapshot belongs to the
 * caller: destroy it with Vorlan_PageDestroySnapshot. A snapshot may outlive
 * its page and its document: once the document is closed it restores
 * nothing, and destroying it is still safe (and still needed). */
VORLAN_API VorlanPageSnapshot Vorlan_PageSnapshot(VorlanPage page);

/* Puts the snapshot's objects back on the page it was taken of (that page of
 * that document; a handle from a later LoadPage or ForceReloadPage of it
 * qualifies), replacing the page's objects; the page counts as edited in
 * full and its content is written on the last close. A progressive render of
 * the page in progress ends (it returns 0). Returns 1 on success; 0, and the
 * page unchanged, for a null argument, a closed page (no line), a snapshot
 * already destroyed, a snapshot of another page, or one whose document was
 * closed. The snapshot stays valid and may be restored again. */
VORLAN_API VorlanBool Vorlan_PageRestoreSnapshot(VorlanPage page, VorlanPageSnapshot snapshot);

/* Frees a snapshot from Vorlan_PageSnapshot. Null, or a snapshot already
 * destroyed, is ignored. Unlike the release functions it waits for the
 * engine like other calls (behind a render in progress, for example). */
VORLAN_API void Vorlan_PageDestroySnapshot(VorlanPageSnapshot snapshot);

/* Drops the page's cached decoded images; the page stays usable. 0 for a
 * null or closed page (no line), or while the page is being rendered
 * progressively. */
VORLAN_API VorlanBool Vorlan_ReleaseCachedResources(VorlanPage page);

/* ---- Rendering ---------------------------------------------------------
 *
 * Pixels are 32-bit BGRA (bytes blue, green, red, alpha), top row first, in
 * the caller's buffer, which the library never keeps or frees. Rows are
 * `stride` bytes apart: a stride of 0 means width x 4 (tileSize x 4 for
 * tiles), rows packed; a non-zero stride below that (a negative one
 * included) is refused, the buffer left untouched, with the line
 * "RenderPageBitmap: stride %d is below width %d x 4", "RenderPageTile:
 * stride %d is below tileSize %d x 4" or "RenderPageTileProgressive: stride
 * %d is below tileSize %d x 4". The buffer
 * holds at least stride x height bytes (tileSize rows for tiles). Every
 * render first fills the buffer opaque white and draws annotations.
 * `formHandle` is a form-fill handle or null (pass null): the form fields of
 * a form-fill handle registered with the library are drawn on top; any other
 * value is ignored. Rendering gives way to queued interactive calls (hit
 * tests, coordinate conversion) before it takes the engine, and whole pages
 * and tiles are drawn in slices of about 1 ms that let such calls in between
 * while any are waiting. A page edited or rendered by another call in such a
 * pause is drawn again from the start (after three restarts the render
 * finishes without pausing), so the pixels are those of one consistent
 * page.
 *
 * One page, one render at a time: the engine keeps a progressive render's
 * state on the page, so any render of a page (whole, tile or progressive)
 * started while a progressive render of that page is between slices ends that
 * progressive render, which then returns 0 as if the page had been edited.
 * Renders of different pages do not affect each other. */

/* The whole page scaled to width x height pixels. With `invertExceptImages`,
 * night mode: every pixel except those of pictures has blue, green and red
 * inverted (a picture covering more than 90 % of the page, a scan, is
 * inverted too). Null page or buffer, width or height <= 0: nothing (no
 * line). Closed page: logs "RenderPageBitmap: STALE HANDLE detected (page %p
 * already closed)" and draws nothing; a page closed by another thread during
 * the render logs the same line and leaves a partial image to discard. */
VORLAN_API void RenderPageBitmap(VorlanPage page, int32_t width, int32_t height, void* buffer,
                                 int32_t stride, VorlanBool invertExceptImages,
                                 VorlanFormHandle formHandle);

/* Tile (tileX, tileY) of the page rendered at `scale` pixels per point: the
 * tileSize x tileSize pixel square whose top-left corner is at pixel
 * (tileX * tileSize, tileY * tileSize) of the whole rotated page at that
 * scale. The buffer holds tileSize x tileSize pixels. Nothing for a null
 * page or buffer, tileSize <= 0 or scale <= 0 (no line); a closed page logs
 * "RenderPageTile: STALE HANDLE detected (page %p already closed)" and draws
 * nothing; a page closed by another thread during the render logs the same
 * line and leaves a partial image to discard. */
VORLAN_API void RenderPageTile(VorlanPage page, int32_t tileSize, int32_t tileX, int32_t tileY,
                               double scale, void* buffer, int32_t stride,
                               VorlanFormHandle formHandle);

/* The same tile, rendered in slices of about `sliceBudgetMs` milliseconds
 * (<= 0: 10) with the engine released in between. `cancelFlag` (may be null)
 * points to a byte the caller may set non-zero from any thread to abandon
 * the render. Returns 1 when the tile was completely rendered, 0 when it was
 * cancelled (a flag set before the call leaves the buffer untouched), when
 * the page was edited, closed or rendered by another call between slices, or
 * on failure; the buffer then holds a partial image to discard. 0 for a null
 * page or buffer, tileSize <= 0 or scale <= 0, or a closed page (no line). */
VORLAN_API VorlanBool RenderPageTileProgressive(VorlanPage page, int32_t tileSize, int32_t tileX,
                                                int32_t tileY, double scale, void* buffer,
                                                int32_t stride, VorlanFormHandle formHandle,
                                                int32_t sliceBudgetMs, const uint8_t* cancelFlag);

/* ---- Coordinate conversion ----------------------------------------------
 *
 * Device space: pixels of a width x height view of the whole page as
 * RenderPageBitmap draws it (origin top left, y down, the page's rotation
 * applied). Page space: points, origin bottom left, y up. These calls are
 * served ahead of queued rendering and background work. */

/* Device pixel to page point. 0 for a null argument, a closed page (no line)
 * or when the engine cannot convert; the outputs are written only on
 * success. */
VORLAN_API VorlanBool DeviceToUser(VorlanPage page, int32_t deviceX, int32_t deviceY, int32_t width,
                                   int32_t height, double* pageX, double* pageY);

/* Page point to device pixel. 1 for every live page; 0 for a null argument
 * or a closed page (no line; the outputs are untouched). */
VORLAN_API VorlanBool UserToDevice(VorlanPage page, double pageX, double pageY, int32_t width,
                                   int32_t height, int32_t* deviceX, int32_t* deviceY);

/* `count` points at once, element i of the inputs into element i of the
 * outputs (arrays of `count` entries); a point that cannot be converted keeps
 * the caller's value. 0 for a null argument, count <= 0 or a closed page (no
 * line). */
VORLAN_API VorlanBool DeviceToUserBatch(VorlanPage page, const int32_t* deviceXs,
                                        const int32_t* deviceYs, int32_t count, int32_t width,
                                        int32_t height, double* pageXs, double* pageYs);
VORLAN_API VorlanBool UserToDeviceBatch(VorlanPage page, const double* pageXs, const double* pageYs,
                                        int32_t count, int32_t width, int32_t height,
                                        int32_t* deviceXs, int32_t* deviceYs);

/* ---- Page objects --------------------------------------------------------
 *
 * Every object of a page has a flat index: the objects are numbered 0, 1,
 * 2, ... depth first, the top-level objects in drawing order and each form
 * object directly followed by the objects inside it (at any depth) before
 * its next sibling; a form takes its number before its children. Hidden
 * objects are numbered too (hiding one never shifts a number), but are not
 * listed; adding, removing and reordering objects shift the numbers of the
 * objects after them. The editing functions below address objects by this
 * number. Coordinates are page space in points (origin bottom left, y up).
 * A matrix is six doubles a, b, c, d, e, f mapping (x, y) to
 * (a*x + c*y + e, b*x + d*y + f). Colours are red, green, blue, alpha, each
 * 0 to 255. */

typedef struct TextObjectInfo {
  int32_t index;        /* flat index */
  char* text;           /* UTF-8, "" when the object has none */
  char* fontName;       /* the font's base name, else its family name, else "" */
  double fontSize;      /* the size as drawn on the page: the font size times
                           the horizontal scale of the object's page matrix */
  double matrix[6];     /* the object's matrix in page space */
  double bounds[4];     /* left, bottom, right, top: the box of quad */
  double quad[8];       /* the object's own box as it lies on the page:
                           x1, y1 ... x4, y4 from its bottom left corner,
                           counter-clockwise */
  int32_t fillColor[4]; /* 0, 0, 0, 255 when the object has none */
} TextObjectInfo;

typedef struct PathObjectInfo {
  int32_t index;
  double bounds[4];       /* left, bottom, right, top in page space */
  int32_t strokeColor[4]; /* all 0 when the path has none */
  int32_t fillColor[4];   /* all 0 when the path has none */
} PathObjectInfo;

typedef struct ImageObjectInfo {
  int32_t index;
  double bounds[4];
  double matrix[6]; /* the image's unit square to page space */
} ImageObjectInfo;

typedef struct FormObjectInfo {
  int32_t index;
  double bounds[4];
  double matrix[6]; /* the form's content space to page space */
} FormObjectInfo;

/* Records of one kind: `items` points at `count` records (null when count
 * is 0), of the record type the producing function names below. */
typedef struct ObjectInfoList {
  void* items;
  int32_t count;
} ObjectInfoList;

/* Every visible object of a page by kind, each array in flat-index order
 * (null when its count is 0). */
typedef struct PageObjectList {
  TextObjectInfo* texts;
  int32_t textCount;
  ImageObjectInfo* images;
  int32_t imageCount;
  PathObjectInfo* paths;
  int32_t pathCount;
  FormObjectInfo* forms;
  int32_t formCount;
} PageObjectList;

/* Every visible text, image, path and form object of the page, those inside
 * forms included (visible objects inside a hidden form too). A page without
 * objects gives a list with four null arrays. Null for a null page (no line)
 * or a closed page (logs "GetPageObjects: STALE HANDLE detected (page %p
 * already closed)"). Free it with FreePageObjects. */
VORLAN_API PageObjectList* GetPageObjects(VorlanPage page);
VORLAN_API void FreePageObjects(PageObjectList* list);

/* One kind of record each, as GetPageObjects lists them:
 *   GetTextObjects:  items is a TextObjectInfo*,  free with FreeTextPage
 *                    (it frees the records' strings too);
 *   GetPathObjects:  items is a PathObjectInfo*,  free with FreePathPage;
 *   GetImageObjects: items is an ImageObjectInfo*, free with FreeImagePage;
 *   GetFormObjects:  items is a FormObjectInfo*,  free with FreeFormPage.
 * Pass each list only to its own Free* function (any other one leaks or
 * corrupts memory). Null for a null or closed page (no line). Each Free*
 * function frees the list with its records and accepts null. */
VORLAN_API ObjectInfoList* GetTextObjects(VorlanPage page);
VORLAN_API ObjectInfoList* GetPathObjects(VorlanPage page);
VORLAN_API ObjectInfoList* GetImageObjects(VorlanPage page);
VORLAN_API ObjectInfoList* GetFormObjects(VorlanPage page);
VORLAN_API void FreeTextPage(ObjectInfoList* list);
VORLAN_API void FreePathPage(ObjectInfoList* list);
VORLAN_API void FreeImagePage(ObjectInfoList* list);
VORLAN_API void FreeFormPage(ObjectInfoList* list);

/* The id of the top-level object at `index` (a position in the page's own
 * object list, not a flat index): a number >= 0 that stays the object's
 * while other objects are added, removed or moved, and that no other object
 * gets. -1 for a null or closed page (no line) or no object there. */
VORLAN_API int32_t Vorlan_PageObjGetId(VorlanPage page, int32_t index);

/* The tight box of what the object with id `id` draws (at any depth inside
 * forms): text by its glyph outlines, a path by its geometry without the
 * stroke width, an image by its placed square, a form by its visible
 * objects; for an object inside a form, in the space of that form's content.
 * 1 with left, bottom, right, top written; 0 for a null argument, a closed
 * page (no line), an id not on the page, or an object that draws nothing. */
VORLAN_API VorlanBool Vorlan_GetExactBounds(VorlanPage page, int32_t id, double* left,
                                            double* bottom, double* right, double* top);

/* ---- Moving and removing objects -----------------------------------------
 *
 * Edits are written into the page's content on its last close (or by
 * GeneratePageContent). Each returns 0 for a null or closed page (no line)
 * or a flat index with no object, and changes nothing then. */

/* Places the object at flat index `index` (hidden ones included) by the new
 * page-space matrix a..f: for an object inside forms the matrix it gets in
 * its form is chosen so that it lands there on the page. Its clip path
 * moves with it. 0 also when the object cannot take a matrix (a shading). */
VORLAN_API VorlanBool UpdateObjectMatrix(VorlanPage page, int32_t index, double a, double b,
                                         double c, double d, double e, double f);

/* Removes the object at flat index `index` (hidden ones included). A
 * top-level form object is not removed but collapsed: it keeps its index
 * and draws nothing (its matrix becomes 0, 0, 0, 0, -100000, -100000). An
 * object inside a form is taken out of that form, which is rewritten
 * without it. The flat indices after a removed object drop. */
VORLAN_API VorlanBool RemoveObject(VorlanPage page, int32_t index);

/* Removes every top-level object of the page; 1 when none is left (an empty
 * page included). On an engine failure it logs "RemoveAllPageObjects:
 * FPDFPage_RemoveObject failed with %d objects left" or
 * "RemoveAllPageObjects: object count did not decrease (%d -> %d)" and
 * returns 0; the objects removed until then stay removed. */
VORLAN_API VorlanBool RemoveAllPageObjects(VorlanPage page);

/* Moves the visible top-level object at flat index `index` to the end of
 * the page's list, so it is drawn over everything else; its flat index and
 * those after it change. 0 for a hidden object and for an object inside a
 * form (it stays where it is: forms keep their order). */
VORLAN_API VorlanBool MoveObjectToFront(VorlanPage page, int32_t index);

/* ---- Shapes ----------------------------------------------------------------
 *
 * Each new shape is one path object added on top of the page (drawn last),
 * stroked with the colour (red, green, blue, alpha, 0 to 255) and width
 * given, with round line caps (and round joins except for the line); a
 * filled shape is filled with the same colour (non-zero winding). Returns 1
 * when added; 0 for a null or closed page (no line unless stated) or when
 * the engine cannot create or insert the path. A colour component above 255
 * makes AddPathObject fail; the rectangle, ellipse and line are still added,
 * keeping the engine's default colour for what it refused. */

/* A polyline through `count` points (`points` holds x0, y0, x1, y1, ...),
 * not filled. 0 also for null points or count < 2 (no line), a closed page
 * (logs "AddPathObject: STALE HANDLE detected (page %p already closed)") or
 * a colour the engine refuses (a component above 255). */
VORLAN_API VorlanBool AddPathObject(VorlanPage page, const float* points, int32_t count,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth);

/* The rectangle with lower left corner (x, y), width and height. */
VORLAN_API VorlanBool AddRectObject(VorlanPage page, double x, double y, double width,
                                    double height, uint32_t red, uint32_t green, uint32_t blue,
                                    uint32_t alpha, double strokeWidth, VorlanBool fill);

/* The ellipse inscribed in the box (x, y, width, height), four Bezier arcs
 * starting at the right end of its horizontal axis. */
VORLAN_API VorlanBool AddEllipseObject(VorlanPage page, double x, double y, double width,
                                       double height, uint32_t red, uint32_t green, uint32_t blue,
                                       uint32_t alpha, double strokeWidth, VorlanBool fill);

/* The straight line from (x1, y1) to (x2, y2). */
VORLAN_API VorlanBool AddLineObject(VorlanPage page, double x1, double y1, double x2, double y2,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth);

/* Removes the topmost top-level path object whose box, grown by `tolerance`
 * on every side, contains (x, y) (edges included); never text, images or
 * forms. 1 when one was removed; 0 when none is there, for a null page (no
 * line) or a closed page (logs "RemovePathObjectAt: STALE HANDLE detected
 * (page %p already closed)"). */
VORLAN_API VorlanBool RemovePathObjectAt(VorlanPage page, double x, double y, double tolerance);

/* ---- Conversion to DOCX ------------------------------------------------ */

/* Progress of ConvertPdfToDocx (see VorlanProgressCallback): called after
 * each page is read, with the pages read so far and the page count. */
typedef VorlanProgressCallback ConvertProgressCallback;

/* Converts the whole document into a DOCX file at `outputPath` (UTF-8, see
 * the conventions), created or replaced: text in reading order
 * with headings, lists, tables, pictures and links; running headers, footers
 * and page numbers are left out. `progress` may be null. Returns 1 on
 * success; 0 for a null or closed document, a null or empty path (no line
 * for these), a file that cannot be written (logs "ConvertPdfToDocx: cannot
 * write %s: %s" with the path and the system's reason; the target stays as
 * it was), and for an unexpected error inside the conversion, which logs
 * "PDF->DOCX conversion error: %s" with its reason (or "PDF->DOCX conversion
 * failed with unknown exception"). Blocks other calls into the library while
 * it runs. */
VORLAN_API VorlanBool ConvertPdfToDocx(VorlanDocument document, const char* outputPath,
                                       ConvertProgressCallback progress);

/* ---- Saving ------------------------------------------------------------- */

/* Saves the document to the file at `path` (created or replaced). Pending
 * page edits are written into the pages' content first. The bytes are built
 * in memory: the modification date (an existing 23-character "ModDate") is
 * set to now, a compression level set with SetSaveTextCompressionLevel is
 * applied (once: the level is used up by this call, whatever its outcome),
 * and the bytes are opened again: they must open, with the document's page
 * count (kind "page-count", page -1, before and after the two counts;
 * "parse" when they do not open), and each page the application has loaded
 * is compared with what it held: when a page lost a large share of its text
 * or image objects (counted with those inside form objects: 5 or more
 * before, 3 or more lost, under nine tenths left), nothing is written, the
 * file at `path` is left untouched and the function logs
 * "SaveDocument: post-save validation FAILED <U+2014> page=%d kind=%s
 * before=%d after=%d. Refusing to write; original file kept." (kind "parse",
 * "page-count", "missing-page", "text" or "image"; <U+2014> is an em dash
 * in UTF-8). Only
 * then is the file written, in one write. A document opened with a
 * password is written without its protection (SaveDocumentWithPassword
 * protects it). Returns 1 when the file
 * was written; 0 for a null argument, a closed document (logs "SaveDocument:
 * STALE DOC HANDLE detected (doc %p already closed)"), a failed
 * serialisation, a failed validation or a file that cannot be written (logs
 * "SaveDocument: cannot write %s: %s" with the path and the system's
 * reason). */
VORLAN_API VorlanBool SaveDocument(VorlanDocument document, const char* path);

/* The document's bytes as SaveDocument's engine save writes them (pending
 * page edits included; no date or compression): a new buffer in `*outData`
 * of `*outSize` bytes, released with FreeBuffer. The bytes are opened again
 * first and must open with the document's page count; otherwise the
 * function logs "SaveDocumentToMemory: post-save validation FAILED <U+2014>
 * page=-1 kind=%s before=%d after=%d. Refusing to write; original file
 * kept." (kind "parse" or "page-count", before and after the two counts)
 * and fails. 0 for a null argument, a closed document (logs
 * "SaveDocumentToMemory: stale doc handle %p"), a failed save or a failed
 * check; the outputs are then not written. */
VORLAN_API VorlanBool SaveDocumentToMemory(VorlanDocument document, uint8_t** outData,
                                           int32_t* outSize);

/* As SaveDocumentToMemory, but as an incremental save where possible: the
 * bytes the document was loaded from with the changed objects appended
 * (fast for small edits of a large file). The bytes are checked in the same
 * way; the lines name "SaveDocumentSnapshotToMemory" ("...: stale doc handle
 * %p" for a closed document). A document opened with a user password gives
 * the full save instead (in plain form, as SaveDocument writes it): its
 * incremental update would keep the encryption, and the library does not
 * keep the password to check it. */
VORLAN_API VorlanBool SaveDocumentSnapshotToMemory(VorlanDocument document, uint8_t** outData,
                                                   int32_t* outSize);

/* Asks the next SaveDocument of the document to deflate its uncompressed
 * streams at `level` (clamped to 0..9; 0 cancels a request). The file is
 * rewritten only when that makes it smaller. Null is ignored; the document
 * is not checked. */
VORLAN_API void SetSaveTextCompressionLevel(VorlanDocument document, int32_t level);

/* Saves the document to `path` protected by passwords: the standard
 * security handler, revision 3, 128-bit RC4, all permissions granted. Every
 * reader asks for a password; `userPassword` opens it (null: the empty
 * password, so readers open it without asking), as does `ownerPassword`
 * (null: the user password serves as owner password). Passwords are 8-bit
 * strings; only their first 32 bytes count. A document opened with a
 * password gets the new one in place of the old. Returns 1 when the file was
 * written; 0 for a null document or path, a closed document (logs
 * "SaveDocumentWithPassword: stale doc handle %p"), a failed save (logs
 * "SaveDocumentWithPassword: FPDF_SaveAsCopy failed"), bytes that do not
 * open again with the document's page count, before the encryption and,
 * with the owner password, after it (logs "SaveDocumentWithPassword:
 * post-save validation FAILED <U+2014> page=-1 kind=%s before=%d after=%d.
 * Refusing to write; original file kept.", kind "parse" or "page-count") or
 * a file that cannot be written (logs "SaveDocumentWithPassword: cannot
 * write %s: %s"). No page content is compared and no compression is
 * applied. */
VORLAN_API VorlanBool SaveDocumentWithPassword(VorlanDocument document, const char* path,
                                               const char* userPassword, const char* ownerPassword);

/* Encryption methods of SaveDocumentWithPasswordEx: the standard security
 * handler's revision 6 (AES-256, ISO 32000-2), revision 4 (AES-128) and
 * revision 3 (128-bit RC4, as SaveDocumentWithPassword writes). */
#define VORLAN_ENCRYPT_AES256 2
#define VORLAN_ENCRYPT_AES128 1
#define VORLAN_ENCRYPT_RC4 0

/* Permissions a protected file grants to whoever opens it with the user
 * password (the owner password grants everything). The values are the
 * bits of the file's P entry. High-quality printing implies printing. */
#define VORLAN_PERMIT_PRINT 0x0004u
#define VORLAN_PERMIT_MODIFY 0x0008u
#define VORLAN_PERMIT_COPY 0x0010u
#define VORLAN_PERMIT_ANNOTATE 0x0020u
#define VORLAN_PERMIT_FILL 0x0100u
#define VORLAN_PERMIT_ACCESSIBILITY 0x0200u
#define VORLAN_PERMIT_ASSEMBLE 0x0400u
#define VORLAN_PERMIT_PRINT_HIGH 0x0800u
#define VORLAN_PERMIT_ALL 0x0F3Cu

typedef struct VorlanEncryptionOptions {
  int32_t method;       /* VORLAN_ENCRYPT_* */
  uint32_t permissions; /* VORLAN_PERMIT_* bits; other bits are ignored */
} VorlanEncryptionOptions;

/* Saves the document to `path` protected by passwords, with the method and
 * permissions of `options` (null: AES-256, everything permitted).
 * Passwords are NUL-terminated UTF-8. For AES-256 they are prepared with
 * SASLprep and may be up to 127 bytes after it; for AES-128 and RC4 they
 * are converted to PDFDocEncoding (only their first 32 bytes count), and a
 * password with a character that encoding lacks is refused. `userPassword`
 * null or empty: readers open the file without asking. `ownerPassword` null
 * or empty: a random owner password is written, so nobody gains the
 * owner's rights. A document opened with a password gets the new one in
 * place of the old, and its old encryption dictionary is not carried over.
 * Returns 1 when the file was written; 0 for a null document or path, an
 * unknown method or a password that cannot be used (logs
 * "SaveDocumentWithPasswordEx: %s" with the reason), a closed document
 * (logs "SaveDocumentWithPasswordEx: stale doc handle %p"), a failed save
 * (logs "SaveDocumentWithPasswordEx: FPDF_SaveAsCopy failed") or a file
 * that cannot be written (logs "SaveDocumentWithPasswordEx: cannot write
 * %s: %s"). No validation and no compression are applied. */
VORLAN_API VorlanBool SaveDocumentWithPasswordEx(VorlanDocument document, const char* path,
                                                 const char* userPassword,
                                                 const char* ownerPassword,
                                                 const VorlanEncryptionOptions* options);

/* Saves the document to `path` without any encryption (a document opened
 * with its password comes out readable without one, and without its old
 * encryption dictionary). Returns 1 when the file
 * was written; 0 for a null argument, a closed document (logs
 * "RemoveDocumentSecurity: stale doc handle %p"), a failed save (logs
 * "RemoveDocumentSecurity: FPDF_SaveAsCopy failed") or a file that cannot be
 * written (logs "RemoveDocumentSecurity: cannot write %s: %s"). */
VORLAN_API VorlanBool RemoveDocumentSecurity(VorlanDocument document, const char* path);

/* ---- Memory ------------------------------------------------------------- */

/* Releases a string that a function of this header returned on its own
 * (with free): Vorlan_Annot_GetContents and Vorlan_Annot_GetAuthor. The
 * strings inside records are released with their record (for example by
 * FreeDocumentMetadata), never here. Null is accepted. */
VORLAN_API void Vorlan_FreeString(char* text);

/* Releases a byte buffer that a function of this header returned (with the
 * array delete of the library's C++ runtime): SaveDocumentToMemory,
 * SaveDocumentSnapshotToMemory and ExtractFontData. Null is accepted. */
VORLAN_API void FreeBuffer(uint8_t* buffer);

/* ---- Text segments -----------------------------------------------------
 *
 * Coordinates are the page's user space in points (origin bottom left, y
 * up), as the page's objects are placed; the page's rotation is not
 * applied. */

/* A run of text objects that reads as one line, or as one block of lines
 * that start at the same left edge. */
typedef struct TextSegment {
  /* The objects' texts in reading order, with the word breaks the page's
   * text reading finds inside them (kerning and spacing gaps) and between
   * them: one space where objects on a line stand apart or a word ends
   * between them, a line feed between lines; no space between ideographs.
   * UTF-8, NUL-terminated. */
  char* text;
  double x;      /* left edge of the segment's box */
  double y;      /* bottom edge */
  double width;  /* right minus left */
  double height; /* top minus bottom */
  /* The merged text objects by their positions in the page's top-level
   * object list (0-based, form objects counting as one), in merge order;
   * objectCount entries. Valid until objects are added, removed or
   * reordered on the page. */
  int32_t* objectIndices;
  int32_t objectCount;
} TextSegment;

typedef struct TextSegmentList {
  TextSegment* segments; /* count records; null when count is 0 */
  int32_t count;
} TextSegmentList;

/* The page's top-level text objects (text inside form objects is not seen)
 * grouped into segments, from the top of the page down. Null for a null page
 * (no line) or a closed page (logs "GetTextSegments: STALE HANDLE detected
 * (page %p already closed)"); a page without text gives a list with count 0.
 * The list stays valid after the page is closed. Free it with
 * FreeTextSegments. */
VORLAN_API TextSegmentList* GetTextSegments(VorlanPage page);

/* Frees a list from GetTextSegments with all its texts and index arrays.
 * Null is accepted. */
VORLAN_API void FreeTextSegments(TextSegmentList* list);

/* ---- Text pages and search ----------------------------------------------
 *
 * The engine's text page of a page: its characters in the engine's reading
 * order, numbered from 0 (characters the engine generates, such as spaces
 * and line breaks between objects, included). The caller owns what
 * VorlanText_LoadPage and VorlanText_FindStart return and closes it with
 * VorlanText_ClosePage or VorlanText_FindClose; closing a text page also
 * closes its searches, and closing its page (the last ClosePage, or
 * CloseDocument) closes both. A null handle gives the failure result stated
 * (no line); a closed text page or search is recognised, as closed page
 * handles are, and refused with the same failure result and the line
 * "<function>: STALE HANDLE detected" (for example "VorlanText_FindNext:
 * STALE HANDLE detected"); closing one again is ignored. Text read back is
 * UTF-16LE; the buffer holds the requested count plus one unit for the
 * terminating 0. */
typedef struct fpdf_textpage_t__* VorlanTextPage;
typedef struct fpdf_schhandle_t__* VorlanTextSearch;

/* Search flags of VorlanText_FindStart (may be combined). */
#define VORLAN_SEARCH_MATCH_CASE 0x00000001
#define VORLAN_SEARCH_MATCH_WHOLE_WORD 0x00000002
#define VORLAN_SEARCH_CONSECUTIVE 0x00000004

/* A new text page of the page, or null for a null or closed page (no line)
 * or when the engine cannot build one. Close it with VorlanText_ClosePage. */
VORLAN_API VorlanTextPage VorlanText_LoadPage(VorlanPage page);
VORLAN_API void VorlanText_ClosePage(VorlanTextPage textPage);

/* Number of characters; 0 for a null or closed text page. */
VORLAN_API int32_t VorlanText_CountChars(VorlanTextPage textPage);

/* Writes `count` characters from `startIndex` (fewer at the end of the
 * page) into `buffer` as UTF-16LE with a terminating 0; returns the units
 * written, terminator included, or 0 for a null argument, a closed text
 * page, a negative start or count, or a start at or past the last
 * character. `buffer` holds count + 1 units. */
VORLAN_API int32_t VorlanText_GetText(VorlanTextPage textPage, int32_t startIndex, int32_t count,
                                      uint16_t* buffer);

/* Starts a search for `term` (UTF-8, any plane) from character `startIndex`
 * (-1: from the end, for VorlanText_FindPrev) with VORLAN_SEARCH_* flags.
 * Null for a null or closed text page, a null term or an empty one. Close it
 * with VorlanText_FindClose. */
VORLAN_API VorlanTextSearch VorlanText_FindStart(VorlanTextPage textPage, const char* term,
                                                 uint32_t flags, int32_t startIndex);
/* Moves to the next or previous match: 1 when there is one; 0 when there is
 * none and for a null or closed search. */
VORLAN_API VorlanBool VorlanText_FindNext(VorlanTextSearch search);
VORLAN_API VorlanBool VorlanText_FindPrev(VorlanTextSearch search);
/* The current match's first character and its length in characters; -1 and
 * 0 for a null or closed search. */
VORLAN_API int32_t VorlanText_GetSchResultIndex(VorlanTextSearch search);
VORLAN_API int32_t VorlanText_GetSchCount(VorlanTextSearch search);
VORLAN_API void VorlanText_FindClose(VorlanTextSearch search);

/* Number of rectangles covering `count` characters from `startIndex` (-1
 * for count: to the end), one per run of characters on a line; read them
 * with VorlanText_GetRect. 0 for a null or closed text page. */
VORLAN_API int32_t VorlanText_CountRects(VorlanTextPage textPage, int32_t startIndex,
                                         int32_t count);
/* Rectangle `rectIndex` of the last VorlanText_CountRects on this text page,
 * in page space. 0 for a null argument or a closed text page (the outputs
 * untouched), or an index out of range (the outputs are then set to 0). */
VORLAN_API VorlanBool VorlanText_GetRect(VorlanTextPage textPage, int32_t rectIndex, double* left,
                                         double* top, double* right, double* bottom);

/* The character at page point (x, y), or the nearest one within xTolerance
 * and yTolerance (the box widened by half the tolerance on each side); -1
 * when none, and for a null or closed text page. Served ahead of queued
 * work. */
VORLAN_API int32_t VorlanText_GetCharIndexAtPos(VorlanTextPage textPage, double x, double y,
                                                double xTolerance, double yTolerance);

/* ---- Hit testing -----------------------------------------------------------
 *
 * Character queries on a page handle. They read a text page the library
 * keeps for the page and drops at every edit of the page, so answers always
 * reflect the current content; they are served ahead of queued rendering
 * and background work. A null argument or a closed page gives the failure
 * result stated (no line). */

/* As VorlanText_GetCharIndexAtPos on the page's text; -1 for none. */
VORLAN_API int32_t Vorlan_GetCharIndexAtPos(VorlanPage page, double x, double y, double xTolerance,
                                            double yTolerance);

/* The box of character `index` in page space; 0 for a null argument or an
 * index without a box (the outputs are then untouched). */
VORLAN_API VorlanBool Vorlan_GetCharBox(VorlanPage page, int32_t index, double* left, double* right,
                                        double* bottom, double* top);

/* The character under page point (x, y): asks with tolerances of a quarter,
 * a half and the whole of `tolerance` in turn (each widening the boxes by
 * half of it on every side) and takes the first answer, so the closest
 * characters win. Returns its index, -1 for none (a tolerance of 0 finds
 * nothing, even on a glyph). With an index: when all four box pointers are
 * given they receive its box (zeros when it has none), and *objectId, when
 * given, the id of the text object it belongs to (the id the object
 * functions take). *objectId is set to -1 first, and stays -1 when nothing is
 * found, for a negative tolerance and for the other failures. */
VORLAN_API int32_t Vorlan_HitTestText(VorlanPage page, double x, double y, double tolerance,
                                      double* left, double* right, double* bottom, double* top,
                                      int32_t* objectId);

/* Number of characters on the page; 0 for a failure. */
VORLAN_API int32_t Vorlan_GetCharCount(VorlanPage page);

/* As VorlanText_GetText on the page's text: the units written, terminator
 * included; 0 for a null argument, count <= 0 or a range outside the page.
 * `buffer` holds count + 1 units. */
VORLAN_API int32_t Vorlan_GetTextInRange(VorlanPage page, int32_t startIndex, int32_t count,
                                         uint16_t* buffer);

/* The selection rectangles of `count` characters from `startIndex`, one per
 * run of characters on a line: the first `capacity` of them go into `rects`
 * as four doubles each, left, top, right, bottom (zeros for one the engine
 * cannot give). Returns the total number, which may exceed `capacity`; pass
 * capacity 0 and a null array to learn it. 0 for a null page, count <= 0, a
 * negative capacity, a positive capacity with a null array, or a closed
 * page. */
VORLAN_API int32_t Vorlan_GetRectsForRange(VorlanPage page, int32_t startIndex, int32_t count,
                                           double* rects, int32_t capacity);

/* ---- Image objects ---------------------------------------------------------
 *
 * New images go to the end of the page's top-level objects; the adding
 * functions return the new image's flat index (as GetPageObjects numbers
 * objects), or -1: for a null page or data or a length <= 0 (logs
 * "AddImageObject Error: Invalid parameters", or the same with
 * AddImageObjectWithData), a closed page, or when the engine cannot take
 * the picture (the lines name the step: "AddImageObject Error: Failed to
 * create image object", "... Failed to create bitmap", "...
 * FPDFImageObj_SetBitmap failed"; "AddImageObjectWithData Error: Failed to
 * decode image data", "... Failed to create bitmap", "... Failed to create
 * image object", "... SetBitmap failed"). `referenceIndex` (negative for
 * none) names a visible object: when it lies inside a form object, (x, y)
 * is taken in that form's space (mapped through the inverse of the forms'
 * placement); the image still goes to the page's top level. */

/* Places `pixelWidth` x `pixelHeight` straight (not premultiplied) RGBA
 * pixels: rows start `stride` bytes apart in the `length` bytes at
 * `rgbaPixels`, and only the first pixelWidth x 4 bytes of a row are read.
 * The buffer must hold pixelHeight x stride bytes and reach the end of the
 * last row's pixels ("AddImageObject Error: Buffer too small. Required %d,
 * got %d" otherwise). At most 50000000 pixels (a width or height <= 0, or
 * more pixels, logs "AddImageObject Error: Invalid dimensions (too large or
 * negative)"). A closed page logs "AddImageObject: STALE HANDLE detected
 * (page %p already closed)". The image fills the width x
 * height rectangle at (x, y), turned a quarter turn clockwise for every
 * quarter turn of page rotation. */
VORLAN_API int32_t AddImageObject(VorlanPage page, const uint8_t* rgbaPixels, int32_t length,
                                  int32_t pixelWidth, int32_t pixelHeight, int32_t stride, double x,
                                  double y, double width, double height, int32_t referenceIndex);

/* Places an encoded image file held in memory (JPEG, PNG, BMP, GIF, TGA,
 * PSD, PNM; at most 100 million pixels, and for binary PNM, uncompressed
 * TGA and BMP no more than the bytes hold, else it is refused with a line
 * "image: ..."): decoded, turned upright by its EXIF orientation and
 * stored at no more than two pixels per page unit of width and height
 * (never enlarged). A grey or colour JPEG that needs neither is stored as
 * its own bytes; one that is turned or scaled is stored as JPEG again when
 * that is smaller than its pixels without loss. Opaque pictures get no soft
 * mask. The image fills the width x height rectangle at (x, y); page
 * rotation is not applied. A closed page gives -1 without a line. */
VORLAN_API int32_t AddImageObjectWithData(VorlanPage page, const uint8_t* data, int32_t length,
                                          double x, double y, double width, double height,
                                          int32_t referenceIndex);

/* Gives the image object at `index` (hidden ones too) the picture of an
 * encoded file, upright, stored at no more than two pixels per page unit of
 * the object's current bounds; its placement stays. 1 on success; 0 with a
 * line otherwise: a null page or data or a length <= 0
 * ("ReplaceImageObjectData Error: Invalid parameters"), a closed page
 * ("ReplaceImageObjectData Error: Fragment document not found for page"),
 * no object at the index ("ReplaceImageObjectData Error: Object %d not
 * found"), an object that is no image ("ReplaceImageObjectData Error:
 * Object %d is not an image"), data that cannot be decoded
 * ("ReplaceImageObjectData Error: Failed to decode image data") or an engine
 * failure ("ReplaceImageObjectData Error: Failed to create bitmap",
 * "ReplaceImageObjectData Error: SetBitmap failed"). */
VORLAN_API VorlanBool ReplaceImageObjectData(VorlanPage page, int32_t index, const uint8_t* data,
                                             int32_t length);

/* Lifts the visible image at `index` out of its form objects: a copy as
 * drawn (masks applied), at the same place on the page, goes to the end of
 * the page's top-level objects and the image leaves its form. Returns the
 * copy's flat index; `index` itself for a top-level object or a nested
 * object that is not an image; -1 when nothing visible is at the index, for
 * a null or closed page, or on failure. */
VORLAN_API int32_t FlattenImageObject(VorlanPage page, int32_t index);

/* Shows (visible 1) or hides (0) the object at `index`, of any kind; hidden
 * objects keep their flat index, draw nothing and are left out of saved
 * content. 0 for a null or closed page or no object at the index. */
VORLAN_API VorlanBool SetImageVisible(VorlanPage page, int32_t index, VorlanBool visible);

/* SetImageVisible for each of `count` indices in order; 1 only when every
 * one succeeded (the others are still applied). 0 for a null page or array,
 * count < 1 or a closed page (no line). */
VORLAN_API VorlanBool SetImagesVisible(VorlanPage page, const int32_t* indices, int32_t count,
                                       VorlanBool visible);

/* ---- Image pixels and font programs ------------------------------------- */

/* The pixels of the visible image object at `index` as drawn with its
 * masks, one pixel per image pixel: *pixels receives width x height pixels
 * of 4 bytes (blue, green, red, alpha), rows packed top first (*stride =
 * width x 4, *size = height x stride). An image that draws fully
 * transparent (a soft mask alone) comes back as its own bitmap. Release
 * with FreeImagePixelData. 0 (outputs untouched) for a null argument, a
 * closed page, no visible image at the index or no pixels. */
VORLAN_API VorlanBool GetImagePixelData(VorlanPage page, int32_t index, uint8_t** pixels,
                                        int32_t* size, int32_t* width, int32_t* height,
                                        int32_t* stride);

/* As GetImagePixelData, with the longer edge at most `maxEdge` pixels when
 * maxEdge > 0 (each edge at least 1). */
VORLAN_API VorlanBool GetImagePixelDataScaled(VorlanPage page, int32_t index, uint8_t** pixels,
                                              int32_t* size, int32_t* width, int32_t* height,
                                              int32_t* stride, int32_t maxEdge);

/* Releases pixels of GetImagePixelData(Scaled); null is accepted. */
VORLAN_API void FreeImagePixelData(uint8_t* pixels);

/* The font program of the text object at `index` (hidden ones too), exactly
 * as embedded: *data (release with FreeBuffer) and *size, set to null and 0
 * first. 0 for a null argument or a closed page (no line), no object at
 * the index ("ExtractFontData: Object %d not found"), an object that is no
 * text ("ExtractFontData: Object %d is not a text object"), a font the
 * engine cannot give ("ExtractFontData: Could not get font from object
 * %d"), a font without program bytes (no line), or a failed copy
 * ("ExtractFontData: Allocation failed (%s bytes)", "ExtractFontData:
 * FPDFFont_GetFontData failed for object %d"). */
VORLAN_API VorlanBool ExtractFontData(VorlanPage page, int32_t index, uint8_t** data,
                                      int32_t* size);
/* ---- Annotations ---------------------------------------------------------
 *
 * The annotations of a loaded page, numbered from 0 in the page's order (the
 * last is drawn on top). Coordinates are page space in points. Functions
 * taking a page refuse a null or closed page with their failure result (no
 * line). Functions taking an annotation handle refuse a null one with their
 * failure result (no line) and a closed one (by Vorlan_Annot_Close, or with
 * its page) with the same result and the line "<function>: STALE HANDLE
 * detected" (for example "Vorlan_Annot_RemoveKey: STALE HANDLE detected").
 * Subtype names: "Text", "Link", "Highlight", "Underline",
 * "Squiggly", "Strikeout"; every other subtype is listed as "Unknown". */
typedef struct fpdf_annotation_t__* VorlanAnnotation;

typedef struct AnnotationQuad {
  /* The quadrilateral's four points as the annotation stores them. */
  double x1, y1, x2, y2, x3, y3, x4, y4;
} AnnotationQuad;

typedef struct AnnotationInfo {
  int32_t annotIndex; /* equals the record's position in the list */
  char* subtypeName;
  double rectLeft, rectBottom, rectRight, rectTop;
  /* The annotation colour, 0-255 each; 255, 255, 0, 255 when it has none. */
  uint32_t colorR, colorG, colorB, colorA;
  AnnotationQuad* quads; /* quadCount records; null when there are none */
  int32_t quadCount;
} AnnotationInfo;

typedef struct AnnotationList {
  AnnotationInfo* annotations; /* annotationCount records; null when 0 */
  int32_t annotationCount;
} AnnotationList;

/* Adds an annotation of subtype `type`: "Highlight", "Underline",
 * "Squiggly", "Strikeout" (or "StrikeOut"), "Link" or "Text", matched
 * exactly; any other name makes a highlight. (x1, y1) to (x4, y4) are the
 * corners of the marked area, counter-clockwise from the lower left; the
 * rectangle is their bounding box, and the four markup subtypes also get
 * the quadrilateral (stored upper left, upper right, lower left, lower
 * right; logs "Failed to append attachment points" when the engine refuses
 * it, and still succeeds). The colour is r, g, b, a (0-255). The four
 * reserved arguments are not read. The new annotation gets "CreationDate"
 * and "M" (now, UTC), "T" (the annotation author, when one is set) and a
 * unique "NM". Returns 1, or 0 for a null page or type or a closed page. */
VORLAN_API VorlanBool AddAnnotationObject(VorlanPage page, double reserved1, double reserved2,
                                          double reserved3, double reserved4, const char* type,
                                          uint32_t r, uint32_t g, uint32_t b, uint32_t a, double x1,
                                          double y1, double x2, double y2, double x3, double y3,
                                          double x4, double y4);

/* A new list of the page's annotations, or null for a null or closed page.
 * A page without annotations gives a list with count 0. Free it with
 * FreeAnnotationPage. */
VORLAN_API AnnotationList* GetAnnotations(VorlanPage page);

/* Frees a list from GetAnnotations with its names and quadrilaterals. Null
 * is accepted. */
VORLAN_API void FreeAnnotationPage(AnnotationList* list);

/* With `remove` 1 deletes the annotations at the `count` indices; otherwise
 * moves each by (dx, dy). A moved annotation is made again at the end of the
 * page's list (it takes a new index, on top), keeping its subtype, colour,
 * rectangle, quadrilaterals and the values of "Contents", "Name", "T", "M",
 * "CreationDate", "NM" and "Subj" (its appearance, border, flags, popup and
 * action are not kept); indices are processed from the highest down, each
 * once however often it is listed, so moving indices 0 and 2 of three leaves
 * the former 1 first, then the former 2, then the former 0. The copy is made
 * before the original is removed: an annotation that cannot be made again
 * (a subtype the engine does not create) stays where it is, unchanged, and
 * the call returns 0. Unknown indices are skipped. 0 for a null page or
 * indices, count <= 0, a closed page, or an annotation listed that could not
 * be moved or removed; 1 otherwise. */
VORLAN_API VorlanBool UpdateAnnotations(VorlanPage page, const int32_t* indices, int32_t count,
                                        double dx, double dy, VorlanBool remove);

/* The name of the topmost highlight, underline, strike-out, squiggly or ink
 * annotation ("Highlight", "Underline", "Strikeout", "Squiggly", "Ink")
 * covering more than half of the query rectangle at (x, y) of size width x
 * height (negative sizes extend left or down). The name is cut to
 * outSize - 1 bytes and NUL-terminated. 0 when none qualifies, for a null
 * page or out, outSize <= 0 or a closed page. */
VORLAN_API VorlanBool GetAnnotationTypeAt(VorlanPage page, double x, double y, double width,
                                          double height, char* out, int32_t outSize);

/* Sets the author (UTF-8) written as "T" into annotations created from now
 * on; null or "" clears it. The two are the same. */
VORLAN_API void SetAnnotationAuthor(const char* author);
VORLAN_API void Vorlan_SetAnnotationAuthor(const char* author);

/* The engine's annotation at `index`, or null for a null or closed page or
 * an index outside the page's annotations. Each call gives a new handle:
 * release it with Vorlan_Annot_Close before the page is closed. */
VORLAN_API VorlanAnnotation Vorlan_GetAnnot(VorlanPage page, int32_t index);

/* Releases a handle from Vorlan_GetAnnot (the annotation stays on its page).
 * Null is accepted. */
VORLAN_API void Vorlan_Annot_Close(VorlanAnnotation annot);

/* Sets `key` of the annotation to the name `value` (both 8-bit, no slash).
 * These three return 1 on success; 0 for a null argument, a closed handle
 * (see above) or when the engine refuses. */
VORLAN_API VorlanBool Vorlan_Annot_SetNameValue(VorlanAnnotation annot, const char* key,
                                                const char* value);
/* Removes `key` from the annotation (1 also when it was absent). */
VORLAN_API VorlanBool Vorlan_Annot_RemoveKey(VorlanAnnotation annot, const char* key);
/* Sets `key` (8-bit) to the string `value`, NUL-terminated UTF-16LE. */
VORLAN_API VorlanBool Vorlan_Annot_SetStringValue(VorlanAnnotation annot, const char* key,
                                                  const uint16_t* value);

/* The "Contents" or "T" (author) value of the annotation at `index` as a
 * new UTF-8 string ("" when absent), freed with Vorlan_FreeString; null for
 * a null or closed page or an index outside the page's annotations. */
VORLAN_API char* Vorlan_Annot_GetContents(VorlanPage page, int32_t index);
VORLAN_API char* Vorlan_Annot_GetAuthor(VorlanPage page, int32_t index);

/* Sets "Contents" of the annotation at `index` to `text` (UTF-8) and "M" to
 * now. 0 for a null page or text, an index outside the page's annotations
 * or a closed page. */
VORLAN_API VorlanBool Vorlan_Annot_SetContents(VorlanPage page, int32_t index, const char* text);

/* Adds a sticky note: a 24 x 24 point text annotation whose lower left
 * corner is (x, y), with optional `contents` and icon name `icon` (for
 * example "Comment", "Note"; null or "" leaves them out), colour r, g, b, a
 * and the same date, author and name entries as AddAnnotationObject.
 * Returns 1; 0 for a null or closed page or when the engine cannot create
 * the annotation. */
VORLAN_API VorlanBool Vorlan_AddStickyNote(VorlanPage page, double x, double y,
                                           const char* contents, const char* icon, uint32_t r,
                                           uint32_t g, uint32_t b, uint32_t a);

/* ---- Links ------------------------------------------------------------- */

typedef struct LinkRect {
  double left, bottom, right, top; /* normalised: left <= right, bottom <= top */
} LinkRect;

typedef struct PageLink {
  char* uri;         /* the address, or null for a link into the document */
  int32_t pageIndex; /* target page, or -1 */
  LinkRect* rects;   /* rectCount areas that react to a click */
  int32_t rectCount;
  VorlanBool isAnnotation; /* 1: a link annotation; 0: an address in the text */
} PageLink;

typedef struct PageLinkList {
  PageLink* links; /* count records; null when count is 0 */
  int32_t count;
} PageLinkList;

/* Every link of the page: its link annotations (to a page, or to an
 * address), then the web addresses written in its text (one rectangle per
 * line an address spans). Links without an area or a target are left out.
 * Null for a null or closed document or page (no line), or when memory
 * runs out. Pass the page's own document: the page is not checked against
 * it, and link targets are looked up in the document given. Free with
 * FreePageLinks. */
VORLAN_API PageLinkList* GetPageLinks(VorlanDocument document, VorlanPage page);
VORLAN_API void FreePageLinks(PageLinkList* list);

/* Adds a link annotation over (left, bottom, right, top) opening `uri`
 * (8-bit). 0 for a null or closed page, a null or empty uri, or when the
 * engine refuses the rectangle or the address (then nothing is added). */
VORLAN_API VorlanBool Vorlan_AddUriLink(VorlanPage page, double left, double bottom, double right,
                                        double top, const char* uri);

/* Removes the first link annotation whose rectangle matches the given one
 * (either way round) edge by edge within `tolerance` points (a negative
 * tolerance counts as 0). 0 when none matches, or for a null or closed
 * page. */
VORLAN_API VorlanBool Vorlan_RemoveLinkAtRect(VorlanPage page, double left, double bottom,
                                              double right, double top, double tolerance);

/* ---- Bookmarks ----------------------------------------------------------
 *
 * The document outline. The tree is a snapshot: after an edit, read it
 * again. A handle of a deleted bookmark must not be used again (the editing
 * functions taking a document refuse it). */
typedef struct fpdf_bookmark_t__* VorlanBookmark;

typedef struct BookmarkNode {
  char* title;                   /* UTF-8; "" when the bookmark has none */
  int32_t pageIndex;             /* target page, or -1 */
  double x, y;                   /* target position on the page; 0 when not given */
  struct BookmarkNode* children; /* childCount records; null when none */
  int32_t childCount;
  VorlanBookmark handle; /* null for the root */
} BookmarkNode;

/* The outline as a tree under a root without title or handle, whose
 * children are the top-level bookmarks. An outline whose links loop is read
 * up to the first bookmark seen twice; it is read at most 256 levels deep.
 * Null for a null or closed document. Free with FreeBookmarkTree. */
VORLAN_API BookmarkNode* GetBookmarkTree(VorlanDocument document);
VORLAN_API void FreeBookmarkTree(BookmarkNode* root);

/* Adds a bookmark titled `title` (UTF-8) under `parent` (null: top level)
 * right after `previousSibling` (null: first among its siblings; else a
 * child of that parent), pointing at (x, y) on page `pageIndex` (negative:
 * no target). Returns its handle, or null for a null document or title, a
 * closed document (no line), a page index past the last page, a sibling
 * that is no child of `parent`, or a parent or sibling that is no bookmark
 * of the document (logs "Vorlan_Bookmark_Add: STALE HANDLE detected"). */
VORLAN_API VorlanBookmark Vorlan_Bookmark_Add(VorlanDocument document, VorlanBookmark parent,
                                              VorlanBookmark previousSibling, const char* title,
                                              int32_t pageIndex, double x, double y);
/* Renames the bookmark (UTF-8). 1 on success; 0 for a null argument, a
 * bookmark of no open document (logs "Vorlan_Bookmark_SetTitle: STALE
 * HANDLE detected") or when the engine refuses. */
VORLAN_API VorlanBool Vorlan_Bookmark_SetTitle(VorlanBookmark bookmark, const char* title);
/* Removes the bookmark with all bookmarks under it. 1 on success; 0 for a
 * null argument, a closed document (no line), a bookmark that is not the
 * document's (logs "Vorlan_Bookmark_Delete: STALE HANDLE detected") or when
 * the engine refuses. */
VORLAN_API VorlanBool Vorlan_Bookmark_Delete(VorlanDocument document, VorlanBookmark bookmark);
/* Moves the bookmark, with those under it, under `newParent` (null: top
 * level) right after `previousSibling` (null: first). 0, and nothing
 * changed, when the new parent is the bookmark itself or one under it, for
 * a null document or bookmark, a closed document (no line), a bookmark,
 * parent or sibling that is not the document's (logs
 * "Vorlan_Bookmark_MoveTo: STALE HANDLE detected") or when the engine
 * refuses (a sibling that is no child of the new parent, for example). */
VORLAN_API VorlanBool Vorlan_Bookmark_MoveTo(VorlanDocument document, VorlanBookmark bookmark,
                                             VorlanBookmark newParent,
                                             VorlanBookmark previousSibling);
/* ---- Watermark, image compression, documents from images ----------------- */

/* Progress of BakeWatermark and CompressDocument (see
 * VorlanProgressCallback): the index of the page about to be worked on and
 * the document's page count. */
typedef VorlanProgressCallback PageProgressCallback;

/* Sets the watermark icon for the whole process: a copy of `length` bytes of
 * an encoded picture (the formats and limits of AddImageObjectWithData).
 * Null bytes or a length of 0 or less change nothing. Documents that
 * already carry a mark keep the icon they were marked with; later marks of
 * those documents use it too. Marks are placed in the page as a viewer shows
 * it (its visible box, turned by its rotation), upright, near the lower right
 * corner: the icon is drawn half transparent, 48 points wide, its left edge
 * 63 points from the right edge and its lower edge 15 points above the
 * bottom. Without an icon (or one that cannot be decoded, which logs
 * "GetWatermarkResource: Failed to decode icon bytes") the mark is a dark
 * label 140 x 24 points from 150 points left of the right edge and 10 above
 * the bottom, reading "Edited with Vorlan". */
VORLAN_API void SetWatermarkIcon(const uint8_t* bytes, int32_t length);

/* Writes the watermark into the content of the document's pages: every page
 * of a document of 60 pages or fewer, else pages 0 to 29 and the last 30.
 * `progress`, when given, is called before each marked page. Marking twice
 * adds a second mark. Returns 0 for a null or closed document (no line),
 * else 1 (also when single pages could not be marked: a page the engine
 * cannot load is skipped without a line; on a loaded page, a step of the
 * mark that fails logs a line beginning "AddWatermarkToPage: " or
 * "GetWatermarkResource: "). */
VORLAN_API VorlanBool BakeWatermark(VorlanDocument document, PageProgressCallback progress);

/* Shrinks the images of one page: objects lying entirely more than 18
 * points outside the page are deleted; every top-level image that is not
 * already a JPEG within the limits and no larger than quality x width x
 * height x 3 / 500 bytes is rendered, scaled down to fit maxWidth x
 * maxHeight pixels (only when both are above 0; a limit of 0 or less also
 * counts as no limit when deciding whether an image fits), and stored again
 * at the resolution of its own pixels as a JPEG at `quality` raised by 15
 * (at most 95) for busy detail or lowered by 10 (at least 30) for flat
 * pictures, with one component when it is practically grey or its source
 * was grey, and only when the new JPEG is smaller than the stored picture.
 * Bilevel pictures (CCITT fax, JBIG2, one bit per pixel, stencil masks) stay
 * as they are. A picture with real transparency (some pixel with alpha
 * below 250) keeps its soft mask: it is stored again, as a bitmap with
 * alpha, only when it must be scaled down. The image keeps its box on the
 * page. A page the application had loaded stays loaded with its holds as
 * they were; another is closed again. A quality below 0 or above 100 counts
 * as 0 or 100 (0 lets the encoder choose). Returns 0 for a null or closed
 * document or a page that cannot be loaded, else 1 (also when nothing
 * changed). */
VORLAN_API VorlanBool CompressPage(VorlanDocument document, int32_t pageIndex, int32_t quality,
                                   int32_t maxWidth, int32_t maxHeight);

/* CompressPage for every page, with `progress` called before each page and
 * once more with (page count, page count) at the end. With `watermark` set
 * the pages BakeWatermark would mark get the mark as a stamp annotation
 * (contents "Vorlan Watermark") instead. The next SaveDocument then blanks
 * the document information strings and compresses unfiltered streams
 * (level 9 unless SetSaveTextCompressionLevel chose one). Returns 0 for a
 * null or closed document or when a page could not be loaded. The new image
 * data stays in memory with the document until it is closed. */
VORLAN_API VorlanBool CompressDocument(VorlanDocument document, int32_t quality, int32_t maxWidth,
                                       int32_t maxHeight, VorlanBool watermark,
                                       PageProgressCallback progress);

/* CompressDocument with a resolution cap as well: an image drawn at more
 * than `maxPixelsPerInch` pixels per inch of its placed size on the page
 * (along either side) is scaled down to that resolution, as a print (300)
 * or screen (150) preset does, before the rules of CompressPage apply. 0 or
 * less: no cap. */
VORLAN_API VorlanBool CompressDocumentToResolution(VorlanDocument document, int32_t quality,
                                                   int32_t maxWidth, int32_t maxHeight,
                                                   int32_t maxPixelsPerInch, VorlanBool watermark,
                                                   PageProgressCallback progress);

/* A new document with one page per picture file of `paths` (`count` paths;
 * null entries skipped), in their order: each picture is decoded (any
 * stb_image format), turned upright by its EXIF orientation, scaled down to
 * fit maxWidth x maxHeight pixels when both are above 0, encoded as JPEG at
 * `jpegQuality` (transparent areas laid onto white) and placed on a page of
 * exactly its size, one point per pixel. A JPEG that needs neither a turn nor
 * a reduction (8-bit grey or colour, Huffman-coded) is placed as its own
 * bytes instead, without decoding it. A file that cannot be read logs
 * "CreateDocumentFromImages: Failed to read file %s", one that cannot be
 * decoded "CreateDocumentFromImages: Failed to load image %s"; neither makes
 * a page. With `applyWatermark` every page is marked as by
 * BakeWatermark. Returns the open document (close it with CloseDocument),
 * which has no pages when no picture could be placed, or null for null
 * `paths`, count < 1 or an engine failure. */
VORLAN_API VorlanDocument CreateDocumentFromImages(const char* const* paths, int32_t count,
                                                   int32_t jpegQuality, int32_t maxWidth,
                                                   int32_t maxHeight, VorlanBool applyWatermark);

/* ---- Text creation ---------------------------------------------------------
 *
 * New text goes on top of the page at (x, y), the start of its baseline in
 * page space, in the fill colour red, green, blue, alpha (0 to 255), turned
 * with the page's rotation so that it reads upright in the rotated view.
 * Font programs (TrueType or OpenType; WOFF and WOFF2 are refused) are
 * embedded into the document once per font key and reused. Text in fonts
 * whose key names a complex script ("arabic", "naskh", "devanagari",
 * "hebrew", "thai", "tamil", ... or a Noto font that is not a CJK one:
 * the key holds none of "cjk", "jp", "kr", "sc", "tc") is set as glyphs:
 * text holding a script that needs shaping (Arabic, Hebrew, the Indic
 * scripts, Thai, ...) is ordered for display by the Unicode bidirectional
 * algorithm and shaped with HarfBuzz (joining forms, ligatures, conjuncts,
 * reordered vowel signs); its glyphs read back as the text was written
 * (through the font's ToUnicode map, and an ActualText span where several
 * glyphs draw one stretch of text). Other text in such a font is set as
 * the glyphs the font's character map gives, without shaping; other
 * TrueType text is embedded as Unicode and extracts back as written.
 * Each returns the flat
 * index of the new object (the number of objects the page had before), or
 * -1. */

/* Text in the font of the text object at flat index `referenceIndex`
 * (negative: none; hidden objects do not count) unless `newFont` is 1; else
 * in `fontName` (may be null): a font whose program the library holds under
 * that name, a font file path containing ".ttf", or a standard font, with
 * fallbacks "Times-Roman" for names containing "Times", "Courier" for
 * "Courier" or "Mono", "Helvetica" for the rest. When the reference object
 * is inside a form, (x, y) is read in that form's space. -1 for a null
 * page or text (no line), a closed page (logs "AddTextObject: STALE HANDLE
 * detected (page %p already closed)"), when no font loads (logs
 * "AddTextObject: FAILED to load any font for: %s") or when the font cannot
 * set the text (for a complex-script font this logs "AddTextObject:
 * FPDFText_SetCharcodes failed for script font"). */
VORLAN_API int32_t AddTextObject(VorlanPage page, const char* text, double x, double y,
                                 double fontSize, int32_t referenceIndex, const char* fontName,
                                 VorlanBool newFont, uint32_t red, uint32_t green, uint32_t blue,
                                 uint32_t alpha);

/* Text in the font of the text object at `referenceIndex` when there is
 * one, else in the font program `fontData` (`fontDataSize` bytes) kept under
 * `fontKey` (null: "FallbackAddText"). The first program given for a key is
 * the one used for every later call with that key; a refused program (WOFF,
 * WOFF2, logged as "DetectFontType: WOFF2 format detected for key='%s'
 * <U+2014> PDFium cannot use WOFF2", or the same with WOFF) is forgotten.
 * The text turns the opposite way to AddTextObject's on a rotated page. -1
 * for a null page, text or program, fontDataSize <= 0 (no line), a closed
 * page (logs "AddTextObjectWithData: STALE HANDLE detected (page %p
 * already closed)"), an unusable program (a program the engine refuses
 * logs "LoadCustomFont: Failed for '%s' type=%d size=%s err=%lu") or text
 * the font cannot set (logs "AddTextObjectWithData: FPDFText_SetCharcodes
 * failed" or "AddTextObjectWithData: FPDFText_SetText failed (subset font
 * may lack required glyphs)"). */
VORLAN_API int32_t AddTextObjectWithData(VorlanPage page, const char* text, double x, double y,
                                         double fontSize, int32_t referenceIndex,
                                         const char* fontKey, const uint8_t* fontData,
                                         int32_t fontDataSize, uint32_t red, uint32_t green,
                                         uint32_t blue, uint32_t alpha);

/* Invisible Helvetica text (`text` NUL-terminated UTF-16LE), for example a
 * recognised-text layer over a scan: render mode 3, scaled horizontally by
 * `horizontalScale`, at (x, y). 1 when added; 0 for a null argument, a
 * closed page or document or a document that is not the page's own (no
 * line), or when the engine cannot create or insert the object. */
VORLAN_API VorlanBool Vorlan_EmbedText(VorlanDocument document, VorlanPage page,
                                       const uint16_t* text, double x, double y, double fontSize,
                                       double horizontalScale);

/* ---- Text modification -----------------------------------------------------
 *
 * Each returns 1 when the object was changed; 0 for a null or closed page
 * (no line, except UpdateTextObject) or when no object of the right kind is
 * at the flat index (hidden objects are not found except by the render-mode
 * functions). Changes are written into the page's content later. */

/* Applies the matrix a..f after the object's own (any kind), its clip path
 * too. */
VORLAN_API VorlanBool TransformTextObject(VorlanPage page, int32_t index, double a, double b,
                                          double c, double d, double e, double f);

/* PDF text render mode 0 to 7 (3: invisible) of a text object. */
VORLAN_API VorlanBool SetTextRenderMode(VorlanPage page, int32_t index, int32_t mode);

/* The same for each of `count` flat indices; indices without a text object
 * are skipped. 1 even when none changed; 0 for a null array or count <= 0. */
VORLAN_API VorlanBool SetTextRenderModes(VorlanPage page, const int32_t* indices, int32_t count,
                                         int32_t mode);

/* The fill colour of a text object. */
VORLAN_API VorlanBool VorlanSetTextColor(VorlanPage page, int32_t index, uint32_t red,
                                         uint32_t green, uint32_t blue, uint32_t alpha);

/* The character spacing of a text object, a 32-bit float in unscaled text
 * space units (a PDF Tc value: added after every glyph, scaled by the
 * object's matrix), replacing the spacing it had. It is written with the
 * text's glyph adjustments and survives saving. */
VORLAN_API VorlanBool VorlanSetCharSpacing(VorlanPage page, int32_t index, float spacing);

/* New text (UTF-8; null keeps it) and a new effective size in points
 * (<= 0 keeps it): the object is scaled about its origin until its size on
 * the page (nominal size times the length of its matrix's first column) is
 * `fontSize`; a change below 0.1 % is not made. A closed page logs
 * "UpdateTextObject: STALE HANDLE detected (page %p already closed)". */
VORLAN_API VorlanBool UpdateTextObject(VorlanPage page, int32_t index, const char* text,
                                       double fontSize);

/* Replaces the text of the text object with id `objectId` (Vorlan_PageObjGetId,
 * Vorlan_HitTestText) by `length` UTF-16LE units from `text` (no terminator
 * needed; length counts 16-bit units), keeping its font, size, matrix,
 * colours and spacing. 0, with the object unchanged, for a null text,
 * length < 1, no text object with that id, text the font encodes as
 * nothing, or text with a character the font cannot encode. */
VORLAN_API VorlanBool Vorlan_TextObjReplaceText(VorlanPage page, int32_t objectId,
                                                const uint16_t* text, int32_t length);

/* Splits the top-level text object with id `objectId` before glyph
 * `glyphIndex` (1 to its glyph count - 1) into two objects that draw
 * together what it drew; they take its place in the page's object order and
 * it is removed. Their ids go to *firstId and *secondId when given (-1 on
 * failure, except for a null or closed page or a negative index, which
 * leave them untouched). 0 for a negative or out-of-range index, no object
 * with the id, an object that is no text or lies inside a form. */
VORLAN_API VorlanBool Vorlan_TextObjSplitAt(VorlanPage page, int32_t objectId, int32_t glyphIndex,
                                            int32_t* firstId, int32_t* secondId);

/* ---- Page organisation ------------------------------------------------------
 *
 * Page handles the application holds follow their pages: after a delete,
 * move, add or (with OnPageImported) import, LoadPage with a page's new index
 * returns the handle already held for it. 0 or null for a null or closed
 * document (no line). */

/* Deletes the page at `index`. Every handle of that page is refused from
 * then on by every page function (its address is not reused while the
 * document is open); loaded pages after it move down by one. 0, with nothing
 * changed, for an index outside the document. */
VORLAN_API VorlanBool DeletePage(VorlanDocument document, int32_t index);

/* Moves the page at `from` so that it ends up at index `to`; the pages in
 * between close the gap. Equal indices return 1 and change nothing (even
 * outside the document); otherwise 0 for an index outside the document, or
 * when the engine refuses (logs "MovePage: FPDF_MovePages Failed"), which
 * includes a damaged page tree that would not give up the page or take it at
 * `to`: the document then keeps its pages as they were. Should such a tree
 * lose the page even so, 0 with "MovePage: the page tree lost page %d; the
 * document now has %d pages", and that page's handles are stale. */
VORLAN_API VorlanBool MovePage(VorlanDocument document, int32_t from, int32_t to);

/* A new blank page of `width` x `height` points inserted at `index`
 * (negative or beyond the last page: appended), loaded with one holder:
 * close it with ClosePage. Loaded pages at or after its index move up by
 * one. Null when the engine cannot create it, and null, with nothing added
 * and "AddPage: the page tree does not take a page at %d; nothing added",
 * when a damaged page tree would count the page without holding it (no save
 * would write it). */
VORLAN_API VorlanPage AddPage(VorlanDocument document, int32_t index, double width, double height);

/* Copies pages of `source` into `destination` before index `index`:
 * `pageRange` lists one-based page numbers and ranges ("1,3,5-7"); null
 * copies every page. Loaded pages of `destination` keep their old indices
 * until the caller reports the insertion with OnPageImported(destination,
 * index, number of pages copied). The copies keep what points at them, as
 * MergeDocuments' result does: links and destinations to a copied page
 * name its copy (others become inert), the source's outline entries whose
 * targets were copied are appended, and the copied widgets' fields join the
 * destination's form (a clashing name gets a suffix, "name_2"). The
 * copies own everything they refer to: `source` may be closed, or changed,
 * right after the call without affecting them. Items of
 * `pageRange` are separated by commas, each a
 * number or a range N-M with N <= M, all within the source's pages; spaces
 * may surround the numbers, and pages may repeat. 0 for a null document, a
 * closed one (logs "Vorlan_ImportPages: stale doc handle dest=%p src=%p"),
 * a document importing its own pages (logs "Vorlan_ImportPages: a document
 * cannot import its own pages (doc %p)"), a range that does not read that
 * way, a number outside the source included (logs "Vorlan_ImportPages:
 * cannot read the page range \"%s\" of a document of %d pages", the range
 * cut to 80 bytes), or when the engine fails. */
VORLAN_API VorlanBool Vorlan_ImportPages(VorlanDocument destination, VorlanDocument source,
                                         const char* pageRange, int32_t index);

/* ---- Merge, extract and split ----------------------------------------------
 *
 * File to file: the sources are opened privately (open documents of the
 * application are not used), the result is built in a new document, marked
 * with the watermark (as by BakeWatermark) when `applyWatermark` is 1, and
 * written as SaveDocument writes files (merge and extract log SaveDocument's
 * "SaveDocument: cannot write %s: %s" for a file that cannot be written).
 * The result keeps what belongs to its pages: links and destinations (named
 * ones too) to a page in the result point at it there, those to a page left
 * out become inert; the outline entries whose targets are in the result,
 * each input's in input order for a merge, under their nearest kept
 * ancestor for extract and split; the form fields of the kept widgets, with
 * the form's resources, default appearance and NeedAppearances flag, a
 * top-level field whose name the result already has (from an earlier input)
 * renamed with a suffix ("name_2"). Each holds the library for its whole
 * run. Passwords may be null. A split's part names keep the source's name
 * byte for byte, whatever its script. */

/* The pages of the `count` files of `paths`, in order, into `outputPath`.
 * `passwords` is null or holds `count` entries (null entries: none).
 * Nothing is written when a file cannot be opened (logs "MergeDocuments:
 * Failed to load source doc: %s") or its pages cannot be copied
 * ("MergeDocuments: Failed to import pages from: %s"). 0 for null `paths`
 * or `outputPath`, or count < 1 (no line). */
VORLAN_API VorlanBool MergeDocuments(const char* const* paths, const char* const* passwords,
                                     int32_t count, const char* outputPath,
                                     VorlanBool applyWatermark);

/* The pages `indices` (`count` zero-based indices, in the order they are to
 * appear; repeats allowed) of `sourcePath` into `outputPath`. Logs
 * "ExtractPages: Failed to load source doc: %s" or "ExtractPages: Failed to
 * import pages from: %s" (an index outside the source) and writes nothing
 * then. 0 for a null path or `indices`, or count <= 0. */
VORLAN_API VorlanBool ExtractPages(const char* sourcePath, const char* password,
                                   const int32_t* indices, int32_t count, const char* outputPath,
                                   VorlanBool applyWatermark);

/* Progress of SplitBySize (see VorlanProgressCallback): pages placed in
 * parts so far, and the page count. */
typedef VorlanProgressCallback SplitProgressCallback;

/* Splits `sourcePath` into parts "<outputFolder>/<name>_part_<n>.pdf", n
 * from 1, where <name> is the file name after the last "/" or "" without a
 * final ".pdf" (exactly that, in lower case: "Report.PDF" gives
 * "Report.PDF_part_1.pdf"); a missing output folder is made (logs
 * "SplitBySize: Failed to create output folder %s: %s" when it cannot be, and
 * writes nothing). Each part holds the most following pages whose plain save
 * stays within 95 % of `maxBytes`: part sizes are estimated from the objects
 * each page takes along, shared ones counted once, and trial saves in memory
 * confirm the estimate near the limit (one or two per part); the written part
 * can still come out slightly larger. A page that alone exceeds that is a part of its
 * own, and its 1-based number is listed in `oversizedPages` (null or a
 * 1024-byte buffer, always terminated, filled also after a failure: numbers
 * joined by ",", "" for none; numbers that do not fit whole are left out).
 * `progress` (may be null) is called after every trial save and every part.
 * Stops with 0 when a part cannot be built, saved (logs "SplitBySize:
 * Failed to save part %d"; when its file cannot be written, "SplitBySize:
 * Failed to save part %d: %s" with the system's reason) or named within
 * 1023 bytes (logs "SplitBySize: Part file name too long for part %d";
 * nothing is written to a cut name); parts already written stay. 0 for a
 * null path, folder or maxBytes 0 (no line), or a source that cannot be
 * opened (logs "SplitBySize: Failed to load source doc: %s"). 1 when every
 * part was written (a document without pages writes none). */
VORLAN_API VorlanBool SplitBySize(const char* sourcePath, const char* password,
                                  const char* outputFolder, uint64_t maxBytes,
                                  VorlanBool applyWatermark, char* oversizedPages,
                                  SplitProgressCallback progress);
/* ---- Redaction -------------------------------------------------------------
 *
 * Redaction removes for good what lies under rectangles given in page space
 * (points, origin bottom left, y upwards) as left, bottom, right, top:
 * characters hit by the rectangle are cut out of their text objects (the
 * rest of each object stays, as new objects at the end of the page's object
 * list, with new ids: flat indices and drawing order change), the covered
 * pixels of images become opaque black in the stored image (kept in its
 * kind: a JPEG is stored as a JPEG again unless plain pixels are smaller,
 * grey stays grey, an opaque image gets no soft mask), every other
 * object and every form object with content under a rectangle is removed,
 * overlapping annotations are emptied ("Contents", "V", "DV", "RC") and
 * removed, and an opaque black box is painted over each rectangle. The
 * page's content is regenerated at once and the document is flagged: its
 * next SaveDocument writes the whole file anew (no incremental sections),
 * blanks the Info strings and XMP metadata and gives it new file
 * identifiers.
 *
 * A character is hit when its centre lies in the rectangle (edges
 * included) or at least 30 % of its box does; an object or annotation when
 * its bounds overlap or merely touch the rectangle; a form object when one
 * of the objects inside it does (eight levels of nested forms are looked
 * at). Text inside a hit form goes with the form.
 *
 * Inverted rectangles: ApplyRedaction and AnalyzeRedaction read a rectangle
 * whose left is above its right, or bottom above its top, as the area it
 * spans (the coordinates are put in order), so dragging from any corner
 * gives the same result. ApplyRedactionBatch instead skips every rectangle
 * whose left is not below its right or whose bottom is not below its top.
 *
 * Bad input changes nothing: a rectangle without area (also one with a
 * coordinate that is not a finite number) or one sharing no area with the
 * page's box (the crop box within the media box) is refused, and a call
 * left with no rectangle to apply fails with one line saying why, without
 * touching the page or flagging the document.
 *
 * A redaction that cannot be carried out as described also returns 0 (the
 * name is ApplyRedaction or ApplyRedactionBatch): when the page's objects
 * cannot be copied first ("<name>: the page could not be copied before
 * redacting; nothing changed"), or when the result fails the library's own
 * check (content that should have gone is still there, or content that
 * should have stayed is gone): the page's objects are then put back and the
 * document is not flagged ("<name>: redaction refused, <reason>; the page is
 * left as it was"). When only an annotation under a rectangle could not be
 * removed, the rest of the redaction stays done, the page is redacted and
 * the document flagged, and the call still returns 0 ("<name>: redaction
 * incomplete, <reason>"). */

/* The preview of ApplyRedaction(page, left, bottom, right, top), changing
 * nothing: stores one box of four floats (left, bottom, right, top) per item
 * the redaction would remove or blank, in the order characters (their
 * boxes), images (the covered part; an image that cannot be blanked whole),
 * other objects and forms (their bounds), annotations (their rectangles),
 * into `boxes` while fewer than `capacity` are stored (boxes may be null).
 * Returns the number of items, those that did not fit included; 0 for a
 * null page and for a closed one ("AnalyzeRedaction: STALE HANDLE
 * detected"). Served ahead of background work, for use while the user
 * drags the rectangle. */
VORLAN_API int32_t AnalyzeRedaction(VorlanPage page, double left, double bottom, double right,
                                    double top, float* boxes, int32_t capacity);

/* Redacts one rectangle. 1 once done (also when nothing lay under it); 0 for
 * a null page, a closed one ("ApplyRedaction: STALE HANDLE detected") or a
 * rectangle without area or off the page ("ApplyRedaction: rectangle
 * L,B,R,T has no area; page left unchanged", "... lies off the page; ..."). */
VORLAN_API VorlanBool ApplyRedaction(VorlanPage page, double left, double bottom, double right,
                                     double top);

/* Redacts `count` rectangles, `rects` holding four doubles (left, bottom,
 * right, top) for each; rectangles with left >= right or bottom >= top, or
 * off the page, are skipped. 1 once done. 0, with the page and the document
 * left as they were, for a null page, a null array or count < 1
 * ("ApplyRedactionBatch: no rectangles given (count=N); page left
 * unchanged"), a closed page ("ApplyRedactionBatch: STALE HANDLE detected")
 * or no usable rectangle ("ApplyRedactionBatch: none of the N rectangles can
 * be applied (the first has no area); page left unchanged"). */
VORLAN_API VorlanBool ApplyRedactionBatch(VorlanPage page, const double* rects, int32_t count);

/* Flags the document as ApplyRedaction does without changing any page: its
 * next SaveDocument is written in full with blanked metadata and new file
 * identifiers. Nothing for a null or closed document. */
VORLAN_API void ScrubDocumentForRedaction(VorlanDocument document);
/* ---- Interactive forms: environment and events ---------------------------
 *
 * A form handle is the form-fill environment of one document: create it with
 * InitFormFillEnvironment after loading the document, pass it to the render
 * functions to draw the form fields over the page, send it the user's mouse
 * and keyboard input, and end it with ExitFormFillEnvironment (CloseDocument
 * ends every environment of the document). An ended handle is recognised and
 * ignored by every function. Several environments may exist for one
 * document. No scripts run: the engine is built without a script engine.
 * Only pages the application has loaded are visible to the form's actions. */

/* Repaint request: the rectangle (left, top, right, bottom in page space) of
 * `page` changed and should be drawn again. Called on the thread of the
 * function that caused it (an event, SetFormFieldValue, ...), during that
 * call, while the library's lock is held. The callback may call the library
 * itself (on that same thread), but must never wait there for another thread
 * that calls the library: that thread waits for the lock the callback's
 * thread holds, and both hang for good (a deadlock). To repaint from another
 * thread, record the rectangle, return, and let the other thread draw it.
 * The callback must not close what the engine is working on: ClosePage,
 * CloseDocument, ExitFormFillEnvironment, ForceReloadPage, DeletePage and
 * Vorlan_PreloadPagesBatch called from it do nothing but log "<function>:
 * called from a form repaint callback; refused" (their failure result).
 * Close them after the call that caused the repaint has returned. */
typedef void (*FormInvalidateCallback)(VorlanPage page, double left, double top, double right,
                                       double bottom);

/* A new form handle for the document, or null for a null or closed document
 * (no line) or when the engine refuses (logs "InitFormFillEnvironment:
 * Failed to create handle"). `callback` may be null: each repaint request
 * then logs "FFI_Invalidate: No callback registered". */
VORLAN_API VorlanFormHandle InitFormFillEnvironment(VorlanDocument document,
                                                    FormInvalidateCallback callback);

/* Ends the environment; null or ended handles are ignored. */
VORLAN_API void ExitFormFillEnvironment(VorlanFormHandle form);

/* Mouse input at (x, y) in page space. `modifiers` is the engine's key-state
 * bit set (FWL_EVENTFLAG_*: 1 shift, 2 control, 4 alt, 8 meta, ...).
 * These and the other event functions below do nothing for a null or ended
 * form, a null or closed page or a page of another document (no line),
 * except that a null form or page in FormOnLButtonDown logs
 * "FormOnLButtonDown: Invalid handle or page". */
VORLAN_API void FormOnLButtonDown(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                                  double x, double y);
VORLAN_API void FormOnLButtonUp(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y);
VORLAN_API void FormOnMouseMove(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y);

/* A typed character (a UTF-16 unit) for the focused field. */
VORLAN_API void FormOnChar(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                           int32_t charCode);

/* Tell the environment that the page was loaded, or is about to be closed
 * (ClosePage does the latter itself). */
VORLAN_API void FormOnAfterLoadPage(VorlanFormHandle form, VorlanPage page);
VORLAN_API void FormOnBeforeClosePage(VorlanFormHandle form, VorlanPage page);

/* Run the document's document-level and open actions (no scripts run). */
VORLAN_API void FormDoDocumentJSAction(VorlanFormHandle form);
VORLAN_API void FormDoDocumentOpenAction(VorlanFormHandle form);

/* Takes the focus from the focused field, which commits its edited value. */
VORLAN_API void Vorlan_Form_ForceToKillFocus(VorlanFormHandle form);

/* ---- Interactive forms: fields ------------------------------------------
 *
 * Fields are addressed by page and widget index: the index of a widget among
 * the widget annotations of the page, in annotation order, from 0; every
 * widget counts (three radio buttons of one group are three widgets). The
 * creating functions return instead the new widget's index among all
 * annotations of the page (as Vorlan_GetAnnot takes it).
 *
 * Field types: 0 unknown, 1 push button, 2 check box, 3 radio button,
 * 4 combo box, 5 list box, 6 text field, 7 signature. Field flags are the
 * PDF field flags (Combo 0x20000, Edit 0x40000, ...).
 *
 * Text buffers of the getters are UTF-16LE: each returns the byte length of
 * the text with its two-byte terminator, and writes the text only when
 * bufferBytes is at least that (call with a null buffer to learn the size). */

typedef struct FormFieldRect {
  double left, top, right, bottom; /* page space */
} FormFieldRect;

typedef struct FormFieldInfo {
  int32_t reserved;    /* always 0 */
  int32_t widgetIndex; /* the index asked for */
  FormFieldRect rect;  /* left unchanged when the widget has no rectangle */
  int32_t fieldType;   /* 0 when the form handle is null; a list box with the
                          Combo flag reads as a combo box */
  int32_t fieldFlags;  /* 0 when the form handle is null */
} FormFieldInfo;

/* Number of widgets on the page; 0 for a null or closed page. */
VORLAN_API int32_t GetFormFieldCount(VorlanPage page);

/* Fills *info for the widget. `form` may be null (type and flags 0). 0 for a
 * null page or info, a closed page, an ended form, a form of another
 * document than the page's or no such widget (no line). */
VORLAN_API VorlanBool GetFormField(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                   FormFieldInfo* info);

/* The field's fully qualified name, its value, and the widget's export value
 * (the on state of a check box or radio button). 0 for a null or ended form,
 * a null or closed page, a page of another document than the form's, or no
 * such widget (no line). */
VORLAN_API uint32_t GetFormFieldName(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                     uint16_t* buffer, uint32_t bufferBytes);
VORLAN_API uint32_t GetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                      uint16_t* buffer, uint32_t bufferBytes);
VORLAN_API uint32_t GetFormFieldExportValue(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, uint16_t* buffer,
                                            uint32_t bufferBytes);

/* Options of a combo or list box: their count (-1 on the failures above or
 * for a field with no options list) and the label at `optionIndex` (0 on
 * those failures and for an option index out of range). */
VORLAN_API int32_t GetFormFieldOptionCount(VorlanFormHandle form, VorlanPage page,
                                           int32_t widgetIndex);
VORLAN_API uint32_t GetFormFieldOptionLabel(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, int32_t optionIndex,
                                            uint16_t* buffer, uint32_t bufferBytes);

/* Sets the field of the widget to `value` (NUL-terminated UTF-16LE) as a user
 * would: a text field gets the text typed in; a combo box gets the option
 * whose label equals `value` selected, or else `value` typed in (its Edit
 * flag is cleared); a list box gets the matching option selected, or every
 * option deselected when `value` is empty (the value entry is then not
 * written); a check box takes the state `value` names: when `value` is
 * the export value of one of the check boxes on the page that share the
 * field's name, that one is turned on and the others off, and "Off" turns
 * them all off (calling twice changes nothing); any other value clicks the
 * widget, which toggles it; a radio button is clicked (selected). Text, choice and other
 * fields also get `value` written as the widget's value entry. Returns 1 on
 * success; 0 for a null or ended form, a null or closed page, a page of
 * another document than the form's, a null value or no such widget (no
 * line), or when the engine refuses the change. */
VORLAN_API VorlanBool SetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                        const uint16_t* value);

/* Creates a field of `fieldType` (1 to 7) with one widget at the rectangle
 * (page space) and enters it in the document's form, which is created when
 * the document has none. `name` is the field's name in UTF-8 (null or empty:
 * "Field"); when a field of that fully qualified name exists, "_1", "_2", ...
 * is appended. A radio button starts a radio group (add its other buttons
 * with Vorlan_AddRadioButtonWidget). The widget is light blue with a black
 * border and carries an appearance, so it shows in every reader. Returns the
 * widget's annotation index, or -1 (null handle, closed page or document, a
 * page of another document, an unknown type, an empty rectangle; the engine's
 * refusal logs "[ERROR] Vorlan_CreateFormField: FPDFPage_CreateFormField
 * returned NULL"). `form` is the document's form handle (not checked; when
 * live, its view of the page is updated). */
VORLAN_API int32_t Vorlan_CreateFormField(VorlanFormHandle form, VorlanPage page,
                                          VorlanDocument document, int32_t fieldType,
                                          const char* name, float left, float top, float right,
                                          float bottom);

/* Adds a button to the radio group of the widget at `groupWidgetIndex` (a
 * group made by Vorlan_CreateFormField, or any group whose buttons are kids
 * of one field), with an on state of its own ("Choice2", "Choice3", ...).
 * `context` must not be null and is otherwise not used. Returns the new
 * widget's annotation index or -1 (logs "[ERROR]
 * Vorlan_AddRadioButtonWidget: Parent annot not found." when there is no
 * such widget, "[ERROR] Vorlan_AddRadioButtonWidget: FPDFAnnot_AddWidget
 * returned NULL" when it is no button of such a group). */
VORLAN_API int32_t Vorlan_AddRadioButtonWidget(VorlanPage page, void* context,
                                               int32_t groupWidgetIndex, float left, float top,
                                               float right, float bottom);

/* Moves the widget to a new rectangle. `context` as above. 1 on success; 0
 * for a null page or context, a closed page (no line), no such widget or
 * when the engine refuses the rectangle. */
VORLAN_API VorlanBool Vorlan_UpdateFormFieldRect(VorlanPage page, void* context,
                                                 int32_t widgetIndex, float left, float top,
                                                 float right, float bottom);

/* Removes the widget from the page; its field stays in the document's form.
 * `context` as above. 1 on success; 0 for a null page or context, a closed
 * page (no line), no such widget or when the engine refuses. */
VORLAN_API VorlanBool Vorlan_DeleteFormField(VorlanPage page, void* context, int32_t widgetIndex);

/* The engine's field type of an annotation (from Vorlan_GetAnnot), without
 * the combo reclassification; -1 for a null argument, an ended form (no
 * line), a closed annotation handle (logs "Vorlan_GetFormFieldType: STALE
 * HANDLE detected") or an annotation without a form field. */
VORLAN_API int32_t Vorlan_GetFormFieldType(VorlanFormHandle form, VorlanAnnotation annot);

/* Appends an option (UTF-8; `preferredOption` when not null, else `option`)
 * to the options of the choice field of `annot` and rebuilds its
 * appearance. `kind`: 4 makes the field a combo box (Edit cleared), 5 a list
 * box, 0 keeps what it is, anything else leaves its flags alone. Null form
 * or annot, or both options null, logs "Vorlan_Annot_AddOption: Invalid
 * arguments". 0 also for an ended form (no line), a closed annotation handle
 * (logs "Vorlan_Annot_AddOption: STALE HANDLE detected") or a field that is
 * no choice field; `kind` 4 or 5 changes the field's flags even then. */
VORLAN_API VorlanBool Vorlan_Annot_AddOption(VorlanFormHandle form, VorlanAnnotation annot,
                                             const char* option, const char* preferredOption,
                                             int32_t kind);

/* Removes every option of the choice field of `annot` (its value stays). 1
 * on success; 0 for a null annot, a closed one (logs
 * "Vorlan_Annot_ClearOptions: STALE HANDLE detected") or a field that is no
 * choice field. */
VORLAN_API VorlanBool Vorlan_Annot_ClearOptions(VorlanAnnotation annot);
/* ---- Hostile documents ------------------------------------------------------
 *
 * Engine work is serialised: while one call parses or draws a page, every
 * other call that needs the engine waits (hit tests and coordinate
 * conversions included). What one hostile file can cost the others is
 * therefore bounded in the engine itself, where the cost arises:
 *   - A page's content (LoadPage) is parsed with at most 65536 form XObject
 *     instances in all, nested ones included; forms drawn past that budget
 *     are left out of the page, its objects and its rendering. Forms that
 *     each draw the next twice can no longer double the cost per level.
 *   - JBIG2 images stop decoding once their coded data is exhausted (the
 *     image then draws nothing) instead of decoding bitmaps from padding.
 *   - A damaged cross-reference table that names objects past the largest
 *     object number is rebuilt from the file instead of ending the process.
 * Renders give the engine up between slices (see Rendering); a progressive
 * render's cancel flag and the priority lane are honoured at those points,
 * not inside one indivisible step (parsing one page's content, decoding one
 * image, loading one font). A single such step of an adversarial file can
 * still take a noticeable time; applications that open untrusted files on a
 * latency-sensitive thread should keep rendering and loading on workers, as
 * they would anyway. */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VORLAN_H_ */
