// What the print and PDF exports rely on in WebKitGTK: a page that prints a hidden frame sandboxed
// without scripts gets GTK's print dialog for that frame alone, the frame's scripts stay inert,
// and the dialog's file printer ("Print to File") writes the frame as PDF. The dialog is preset to
// the file printer and confirmed in-process, as a user would choose it and press "Print".
//
// The page's part runs in the real program's end-to-end tests; the print call itself cannot run
// there, because WebKit ignores the print requests of a view that WebDriver controls.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "program_support.h"
#include "shell/print_output.h"
#include "shell/print_setup.h"

namespace {

namespace fs = std::filesystem;
using program_test::wait_until;

// What the page does for a print: a hidden frame sandboxed without scripts, its document written
// by the page, then the frame's print call.
std::string printing_page(const std::string& frame_document) {
  // A JSON string is a script string; "</" must not end the script element around it.
  std::string literal = nlohmann::json(frame_document).dump();
  for (size_t at = 0; (at = literal.find("</", at)) != std::string::npos; at += 3)
    literal.replace(at, 2, "<\\/");
  return R"(<!DOCTYPE html><html><body><p>WINDOW TEXT</p><script>
const frame = document.createElement('iframe');
frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
frame.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0';
document.body.appendChild(frame);
const doc = frame.contentDocument;
doc.open();
doc.write()" +
         literal + R"();
doc.close();
setTimeout(() => frame.contentWindow.print(), 400);
</script></body></html>)";
}

// GTK's file printer is virtual and takes PDF; its name is translated, so it is found by kind.
gboolean find_file_printer(GtkPrinter* printer, gpointer data) {
  auto* found = static_cast<std::string*>(data);
  if (gtk_printer_is_virtual(printer) && gtk_printer_accepts_pdf(printer)) {
    *found = gtk_printer_get_name(printer);
    return TRUE;
  }
  return FALSE;
}

// Presets the dialog WebKit is about to show (returning FALSE lets WebKit show it for the frame
// that asked; printing the operation directly would print the top frame instead).
gboolean preset_file_printer(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  const auto* pdf = static_cast<const fs::path*>(data);
  std::string printer;
  gtk_enumerate_printers(find_file_printer, &printer, nullptr, TRUE);
  g_autoptr(GtkPrintSettings) settings = gtk_print_settings_new();
  if (!printer.empty()) gtk_print_settings_set_printer(settings, printer.c_str());
  g_autofree char* uri = g_filename_to_uri(pdf->c_str(), nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  webkit_print_operation_set_print_settings(operation, settings);
  return FALSE;
}

// Presses "Print" once the dialog shows the preset printer.
gboolean confirm_print_dialog(gpointer) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(item->data)) continue;
    auto* dialog = GTK_PRINT_UNIX_DIALOG(item->data);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    if (printer && gtk_printer_is_virtual(printer))
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  }
  g_list_free(toplevels);
  return G_SOURCE_CONTINUE;
}

std::string pdf_text(const fs::path& pdf) {
  const std::string command = "pdftotext '" + pdf.string() + "' - 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// Prints `frame_document` through the page's print path into `pdf` with GTK's file printer and
// returns the PDF's text once it holds `last_text` (empty when it never does within the time).
// Without `preset`, the dialog opens as the program's own print setup leaves it.
std::string print_to_pdf(const std::string& frame_document, const fs::path& pdf,
                         const std::string& last_text, bool preset = true) {
  setenv("DISPLAY", program_test::Display::name().c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  if (!gtk_init_check(nullptr, nullptr)) return "";
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  if (preset) {
    g_signal_connect(view, "print", G_CALLBACK(preset_file_printer), const_cast<fs::path*>(&pdf));
  } else {
    shell::attach_print_setup(view);
  }
  const guint confirm = g_timeout_add(100, confirm_print_dialog, nullptr);
  webkit_web_view_load_html(view, printing_page(frame_document).c_str(), "about:blank");
  gtk_widget_show_all(window);

  std::string text;
  const bool printed = wait_until(
      [&] {
        while (gtk_events_pending()) gtk_main_iteration();
        text = fs::exists(pdf) ? pdf_text(pdf) : "";
        return text.find(last_text) != std::string::npos;
      },
      std::chrono::seconds(60));
  g_source_remove(confirm);
  gtk_widget_destroy(window);
  g_object_unref(context);
  return printed ? text : "";
}

TEST(PrintFrame, TheDialogPrintsTheScriptlessFrameAloneAsPdf) {
  program_test::Profile profile;
  const fs::path pdf = profile.root() / "printed.pdf";
  const std::string text = print_to_pdf(
      "<!DOCTYPE html><html><head><title>plan.md</title></head><body><h1>Printed heading</h1>"
      "<p>Printed paragraph</p><script>document.body.append('SCRIPT RAN')</script></body></html>",
      pdf, "Printed paragraph");

  ASSERT_FALSE(text.empty()) << "no PDF with the frame's text at " << pdf;
  EXPECT_NE(text.find("Printed heading"), std::string::npos);
  EXPECT_EQ(text.find("WINDOW TEXT"), std::string::npos) << "the whole window was printed";
  EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos) << "a script ran in the print frame";
}

// The print page the page writes for a 5 KB note of Chinese and English text with code, lists
// and a table (kept equal to the page's template by its unit test). Its fonts were once embedded
// whole, a 16 MB CJK font several times over.
TEST(PrintFrame, AFiveKilobyteNotePrintsToASmallPdfWhoseTextReads) {
  std::ifstream fixture(QUILLMERE_PRINT_PAGE_FIXTURE, std::ios::binary);
  ASSERT_TRUE(fixture) << QUILLMERE_PRINT_PAGE_FIXTURE;
  const std::string page{std::istreambuf_iterator<char>(fixture), {}};
  program_test::Profile profile;
  const fs::path pdf = profile.root() / "note.pdf";
  // The table ends the note: its header is on the last page.
  const std::string text = print_to_pdf(page, pdf, "Status");

  ASSERT_FALSE(text.empty()) << "no complete PDF of the note at " << pdf;
  EXPECT_LT(fs::file_size(pdf), 1'000'000u);
  for (const char* expected :
       {"Quarterly plan", "Section 1", "release 2", "重点任务", "id: 3", "Ask early."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // A CJK font names some ideographs by the radicals drawn alike (一 as ⼀): the text reads the
  // same once compatibility forms are folded, as searches in PDF readers do.
  g_autofree char* folded = g_utf8_normalize(text.c_str(), -1, G_NORMALIZE_NFKC);
  ASSERT_NE(folded, nullptr);
  EXPECT_NE(std::string(folded).find("本文档记录下一季度的工作安排"), std::string::npos) << folded;
}

// The program's print dialog keeps the user's last choices (here the file printer) and writes the
// PDF the page named after the note, in the note's folder; a bare name lands in the working folder.
TEST(PrintFrame, TheDialogWritesTheNotesPdfNextToTheNoteWithTheLastChoices) {
  program_test::Profile profile;
  const fs::path folder = profile.root() / "my notes";
  fs::create_directories(folder);
  setenv("DISPLAY", program_test::Display::name().c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  std::string printer;
  gtk_enumerate_printers(find_file_printer, &printer, nullptr, TRUE);
  ASSERT_FALSE(printer.empty()) << "no file printer";
  g_autoptr(GtkPrintSettings) chosen = gtk_print_settings_new();
  gtk_print_settings_set_printer(chosen, printer.c_str());
  gtk_print_settings_set_n_copies(chosen, 1);
  gtk_print_settings_set(chosen, GTK_PRINT_SETTINGS_OUTPUT_URI, "file:///elsewhere/old.pdf");
  shell::remember_print_settings(chosen);

  shell::set_print_output((folder / "plan.pdf").string());
  const std::string text =
      print_to_pdf("<!DOCTYPE html><html><body><p>Plan paragraph</p></body></html>",
                   folder / "plan.pdf", "Plan paragraph", false);
  ASSERT_FALSE(text.empty()) << "no PDF at " << folder / "plan.pdf";

  const fs::path working = fs::current_path();
  fs::current_path(profile.root());
  shell::set_print_output("未命名.pdf");
  g_autoptr(GtkPrintSettings) next = shell::next_print_settings();
  fs::current_path(working);
  EXPECT_STREQ(gtk_print_settings_get_printer(next), printer.c_str())
      << "the printer chosen for the last print is forgotten";
  g_autofree char* expected =
      g_filename_to_uri((profile.root() / "未命名.pdf").c_str(), nullptr, nullptr);
  EXPECT_STREQ(gtk_print_settings_get(next, GTK_PRINT_SETTINGS_OUTPUT_URI), expected);
}

}  // namespace
