#include "tab/error_page.h"

#include "os/translations.h"
#include "text/markup_escape.h"

namespace quillstone::tab {

std::string escape_html(std::string_view text) {
  return text::escape_markup(text, text::QuoteMarks::Escaped);
}

std::string render_error_page(const ErrorPage& page, ColourScheme scheme,
                              std::string_view content_security_policy, std::string_view stylesheet) {
  // The page's texts come from the same catalogue, so its translation names
  // their language: screen readers pick their voice by it.
  // TRANSLATORS: the language tag of this translation (for example "de" or "pt-BR").
  const char* language = os::translate_in_context("language tag of the window's own pages", "en");
  std::string html = "<!doctype html>\n<html lang=\"";
  html += escape_html(language);
  html += "\" class=\"";
  html += scheme == ColourScheme::Dark ? "dark" : "light";
  html += "\">\n<head>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" content=\"";
  html += escape_html(content_security_policy);
  html += "\">\n<meta name=\"color-scheme\" content=\"";
  html += scheme == ColourScheme::Dark ? "dark" : "light";
  html += "\">\n<title>";
  html += escape_html(page.title);
  html += "</title>\n<link rel=\"stylesheet\" href=\"";
  html += escape_html(stylesheet);
  html += "\">\n</head>\n<body>\n<main>\n<h1>";
  html += escape_html(page.heading);
  html += "</h1>\n<p>";
  html += escape_html(page.message);
  html += "</p>\n<p><a class=\"action\" href=\"";
  html += escape_html(page.action_href);
  html += "\">";
  html += escape_html(page.action_label);
  html += "</a></p>\n</main>\n</body>\n</html>\n";
  return html;
}

ColourScheme scheme_for_background(double red, double green, double blue) {
  // Relative luminance with the sRGB weights; good enough to pick a side.
  double luminance = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  return luminance < 0.5 ? ColourScheme::Dark : ColourScheme::Light;
}

}  // namespace quillstone::tab
