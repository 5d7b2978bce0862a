// "dialog": the system's open, save and folder choosers. The chooser is shown and the call
// answered from its "response" signal, so the main loop keeps running while the user decides.
#include <gtk/gtk.h>

#include <cctype>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/path_carriage.h"
#include "shell/guard.h"
#include "shell/services/command_args.h"
#include "shell/services/factories.h"

namespace shell {

namespace {

// Extensions are expected bare, as "md", because extension_pattern puts the "*." in front.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogOptions {
  std::optional<std::string> title;
  // Empty when the page gave no path, and also when the given one does not decode; the chooser
  // then opens without a suggestion instead of the call failing.
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
  // This and directory are read for "open" alone and stay false for "save".
  bool multiple = false;
  bool directory = false;
};

platform::Result<std::vector<FileFilter>> filters_argument(const Json& args,
                                                           std::string_view command) {
  std::vector<FileFilter> filters;
  // The contains test must come first: indexing a const Json object with an absent key is
  // undefined. The entries below are tested in the same order for the same reason.
  if (!args.contains("filters") || args["filters"].is_null()) return filters;
  const auto invalid = [&] {
    return platform::Error{invalid_argument_error(
        command, "filters", "an array of {name: string, extensions: array of strings}")};
  };
  const Json& list = args["filters"];
  if (!list.is_array()) return invalid();
  for (const Json& entry : list) {
    // One malformed entry fails the whole argument, so no chooser appears with part of its
    // filters.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("extensions") || !entry["extensions"].is_array()) {
      return invalid();
    }
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const Json& extension : entry["extensions"]) {
      if (!extension.is_string()) return invalid();
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Returns at the first bad argument, before any GTK object exists. For a save, "multiple" and
// "directory" are not even type-checked.
platform::Result<DialogOptions> dialog_options(const Json& args, std::string_view command,
                                               bool open) {
  DialogOptions options;
  auto title = optional_string_argument(args, command, "title");
  if (!title) return platform::Error{title.error()};
  options.title = title.value();
  auto default_path = optional_string_argument(args, command, "defaultPath");
  if (!default_path) return platform::Error{default_path.error()};
  // A default path the page names is a file it showed, in its carried form.
  if (default_path.value()) options.default_path = platform::uncarry_path(*default_path.value());
  auto filters = filters_argument(args, command);
  if (!filters) return platform::Error{filters.error()};
  options.filters = std::move(filters.value());
  if (open) {
    auto multiple = optional_bool_argument(args, command, "multiple");
    if (!multiple) return platform::Error{multiple.error()};
    options.multiple = multiple.value().value_or(false);
    auto directory = optional_bool_argument(args, command, "directory");
    if (!directory) return platform::Error{directory.error()};
    options.directory = directory.value().value_or(false);
  }
  return options;
}

// "md" as "*.[mM][dD]": GTK's patterns are case-sensitive, and "NOTE.MD" is a Markdown file too.
std::string extension_pattern(const std::string& extension) {
  // Sent through the loop, the star would become "*.[*]", which matches just names ending in a
  // literal ".*".
  if (extension == "*") return "*";
  // "tar.gz" becomes "*.[tT][aA][rR].[gG][zZ]".
  std::string pattern = "*.";
  for (const char c : extension) {
    // isalpha, tolower and toupper are undefined for negative values, which a plain char can hold
    // for the bytes of non-ASCII text.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// The program's window, so the chooser stays above it and modal to it.
GtkWindow* main_window() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = toplevels; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    // Popups have another window type and open dialogs are transient for their parent, so the
    // search passes over both.
    if (gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
        !gtk_window_get_transient_for(window)) {
      found = window;
      break;
    }
  }
  // The list belongs to the caller but the windows in it are borrowed, so they are not
  // unreferenced. The result may be null, and the chooser then has no parent.
  g_list_free(toplevels);
  return found;
}

void apply_default_path(GtkFileChooser* chooser, const std::string& default_path, bool saving) {
  namespace fs = std::filesystem;
  // With an error_code the filesystem tests return false on failure instead of throwing, so a path
  // that cannot be examined is treated as absent.
  std::error_code ec;
  const fs::path path(default_path);
  // An existing directory sets just the starting folder, and a save then gets no suggested name.
  if (fs::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (!saving) {
    // Only an existing file can be preselected for opening; a stale path leaves the chooser as it
    // was.
    if (fs::exists(path, ec)) gtk_file_chooser_set_filename(chooser, path.c_str());
    return;
  }
  // A bare name is suggested in the chooser's current folder; a path also picks the folder.
  if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
  // Saving to "/home/u/new.md" starts in "/home/u" with "new.md" filled in. If that folder does
  // not exist, the name is still suggested.
  gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
}

// Carries what on_response needs after show_chooser has returned; on_response deletes it.
struct PendingDialog {
  Reply reply;
  bool multiple;
};

// The shape of the answer follows the request, not the count: with multiple set, one chosen file
// still comes back as an array of one. Otherwise it is a string, or null when the chooser has no
// local file name to give.
Json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  if (!multiple) {
    g_autofree char* file = gtk_file_chooser_get_filename(chooser);
    return file ? Json(platform::carry_path(file)) : Json(nullptr);
  }
  Json paths = Json::array();
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item; item = item->next) {
    paths.push_back(platform::carry_path(static_cast<const char*>(item->data)));
  }
  // Both the list and its strings belong to the caller, unlike the window list in main_window.
  g_slist_free_full(files, g_free);
  return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  // A failure here leaves the reply unanswered, and dropping it below answers the page.
  guard_entry("dialog response", [&] {
    if (response == GTK_RESPONSE_ACCEPT) {
      pending->reply.resolve(chosen_paths(GTK_FILE_CHOOSER(dialog), pending->multiple));
    } else {
      // Cancelling or closing the chooser is an ordinary result, so the page gets null and not an
      // error.
      pending->reply.resolve(nullptr);
    }
  });
  delete pending;
  // Releases the reference that show_chooser got on creating the chooser. A native dialog is not a
  // widget, so no parent window would free it.
  g_object_unref(dialog);
}

// Returns as soon as the chooser is shown; the reply is answered later, from on_response.
void show_chooser(GtkFileChooserAction action, const DialogOptions& options, Reply reply) {
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* title = options.title ? options.title->c_str() : saving ? "保存" : "打开";
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title, main_window(), action, nullptr, nullptr);
  auto* file_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_select_multiple(file_chooser, options.multiple);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
  // A folder chooser has no files to filter, so filters sent along with "directory" are ignored.
  if (action != GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
    for (const FileFilter& filter : options.filters) {
      GtkFileFilter* gtk_filter = gtk_file_filter_new();
      gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
      for (const std::string& extension : filter.extensions) {
        gtk_file_filter_add_pattern(gtk_filter, extension_pattern(extension).c_str());
      }
      // A new filter has a floating reference, which the chooser takes over here, so nothing is
      // released afterwards.
      gtk_file_chooser_add_filter(file_chooser, gtk_filter);
    }
  }
  if (options.default_path) apply_default_path(file_chooser, *options.default_path, saving);

  // The chooser holds its own reference until the response has been handled.
  auto* pending = new PendingDialog{std::move(reply), options.multiple};
  // Connected before the chooser is shown, so no response can arrive without a handler.
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Keeps no state between calls: everything a chooser needs travels in its own PendingDialog.
class DialogService final : public ShellService {
 public:
  std::string_view name() const override { return "dialog"; }

  bool handle(const ServiceCall& call, Reply reply) override {
    const bool open = call.command == "open";
    if (!open && call.command != "save") return false;
    auto options = dialog_options(call.args, "dialog:" + call.command, open);
    if (!options) {
      // Bad arguments are answered through the reply and still return true, because false means
      // that the command does not exist.
      reply.reject(options.error());
      return true;
    }
    // "directory" changes the kind of chooser but does not cancel "multiple", so together they
    // allow several folders to be chosen.
    const GtkFileChooserAction action = !open ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : options.value().directory
                                            ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
    show_chooser(action, options.value(), std::move(reply));
    return true;
  }
};

}  // namespace

std::unique_ptr<ShellService> make_dialog_service() {
  return std::make_unique<DialogService>();
}

}  // namespace shell
