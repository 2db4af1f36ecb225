/*
 * Splits a host path into its start and a list of components joined by "/", working on the text
 * alone. ParseHostPath settles the drive or root first, then pulls components through
 * NextComponent, appending each or letting ".." take the last one back. DirectoryPart and
 * EntryName cut the finished form in two, relying on the namesDirectory flag that the parse sets
 * last.
 */
#include "base/host_path.h"

namespace vantor {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Separates(PathSeparators separators, char c) {
  return c == '/' || (separators == PathSeparators::kHost && c == '\\');
}

bool HoldsControlByte(std::string_view text) {
  for (char c : text) {
    // Without the cast, a signed char would make bytes from 128 up negative, and so below 32.
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

std::string_view LastOf(std::string_view components) {
  std::size_t slash = components.rfind('/');
  return slash == std::string_view::npos ? components : components.substr(slash + 1);
}

bool AppendComponent(HostPath& components, std::string_view component) {
  std::size_t needed = components.Size() + (components.Empty() ? 0 : 1) + component.size();
  // Checked before anything is appended, so a refused component leaves the path as it was. The sum
  // counts the joining slash: "A/B" and "C" need 3 + 1 + 1 = 5 bytes.
  if (needed > kLongestHostPath) return false;
  if (!components.Empty()) components.Append('/');
  components.Append(component);
  return true;
}

// ".." takes the last component away. At a root it stays at the root;
// above the start of a relative path it stays itself, and so it does after
// a name that holds a byte below 32, which is kept as written for the
// operator to see what was refused.
bool StepUp(HostPath& components, bool relative) {
  std::string_view last = LastOf(components.View());
  if (!last.empty() && last != ".." && !HoldsControlByte(last)) {
    // The slash before the name goes too, unless the name is the whole path: "A/BC" loses 2 + 1
    // bytes, "A" only 1.
    components.length -= last.size() + (last.size() < components.Size() ? 1 : 0);
    return true;
  }
  if (last.empty() && !relative) return true;
  return AppendComponent(components, "..");
}

// `text` is the path after its drive.
bool NamesDirectory(std::string_view text, PathSeparators separators, const HostPath& components) {
  // Judged on the written text, since the components no longer tell "A\" from "A".
  std::size_t lastSeparator = std::string_view::npos;
  bool named = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Separates(separators, text[i])) {
      lastSeparator = i;
    } else {
      named = true;
    }
  }
  if (!named) return false;
  std::string_view tail =
      text.substr(lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1);
  return tail.empty() || tail == "." || tail == ".." || components.Empty();
}

}  // namespace

bool NextComponent(PathComponents& components, std::string_view* component) {
  std::string_view& rest = components.rest;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !Separates(components.separators, rest[end])) ++end;
    std::string_view found = rest.substr(0, end);
    // The separator goes with its component; at the end of the text there is none, and removing
    // more than is left would be undefined.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (found.empty() || found == ".") continue;
    *component = found;
    return true;
  }
  return false;
}

char LeadingDrive(std::string_view hostPath) {
  return hostPath.size() >= 2 && IsAsciiLetter(hostPath[0]) && hostPath[1] == ':' ? hostPath[0]
                                                                                  : '\0';
}

bool ParseHostPath(std::string_view hostPath, PathSeparators separators, HostPathForm* form) {
  *form = HostPathForm{};
  form->holdsControlByte = HoldsControlByte(hostPath);
  if (char drive = LeadingDrive(hostPath); separators == PathSeparators::kHost && drive != 0) {
    form->start = HostPathStart::kDrive;
    form->drive = drive;
    hostPath.remove_prefix(2);
  } else if (!hostPath.empty() && Separates(separators, hostPath[0])) {
    form->start = HostPathStart::kSlash;
  }
  bool relative = form->start == HostPathStart::kCurrentDirectory;
  PathComponents components{hostPath, separators};
  std::string_view component;
  while (NextComponent(components, &component)) {
    // Limits apply as each component comes, so a name of 256 bytes refuses the path even when a
    // ".." after it would have dropped it.
    bool fits = component == ".." ? StepUp(form->components, relative)
                                  : component.size() <= kLongestHostName &&
                                        AppendComponent(form->components, component);
    if (!fits) return false;
  }
  form->namesDirectory = NamesDirectory(hostPath, separators, form->components);
  return true;
}

std::string_view DirectoryPart(const HostPathForm& form) {
  std::string_view components = form.components.View();
  if (form.namesDirectory) return components;
  std::size_t slash = components.rfind('/');
  // A lone name such as "A" has no slash and so an empty directory part; "A/B" gives "A".
  return components.substr(0, slash == std::string_view::npos ? 0 : slash);
}

std::string_view EntryName(const HostPathForm& form) {
  return form.namesDirectory ? std::string_view() : LastOf(form.components.View());
}

}  // namespace vantor
