// The random user's files.
#include "Corpus.h"

#include <fstream>
#include <iterator>

#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "support/TestData.h"

namespace lf::test {

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, because
// the stream yields no characters.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Writes the bytes unchanged in binary mode and replaces any file of that name. The stream is a
// temporary, so it is closed at the end of the statement and the bytes are complete on disk before
// anything reads them back.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Creates the four folders, then fills the lists in an order that matters. The damaged pictures
// are cut from the encoded bytes of small.bmp and photo.jpg, so those good files must be written
// first.
Corpus MakeCorpus(const fs::path& root) {
    Corpus c;
    const fs::path pictures = root / "pictures";
    const fs::path saved = root / "saved";
    const fs::path filters = root / "filters";
    const fs::path savedFilters = root / "saved-filters";
    for (const fs::path& folder : {pictures, saved, filters, savedFilters}) fs::create_directories(folder);

    // Writes a good picture in the format its extension names: ".jpg" in either case chooses JPEG,
    // and every other name, ".JPG" aside, gets BMP. The file is listed as one to open and its path
    // is returned so later steps can reuse it.
    auto good = [&](const std::string& name, const Bitmap& picture) {
        const std::string path = (pictures / name).string();
        if (name.ends_with(".jpg") || name.ends_with(".JPG"))
            SaveJpegFile(picture, path);
        else
            SaveBmpFile(picture, path);
        c.pictures.push_back(path);
        return path;
    };
    const std::string small = good("small.bmp", RandomPicture(64, 48, 1));
    good("wide.bmp", RandomPicture(300, 40, 2));
    good("tall.bmp", RandomPicture(20, 180, 3));
    good("pixel.bmp", RandomPicture(1, 1, 4));
    good("row.bmp", RandomPicture(200, 1, 5));
    good("flat.bmp", SolidPicture(50, 40, RGB(90, 140, 200)));
    const std::string photo = good("photo.jpg", RandomPicture(120, 90, 6));
    good("GRADIENT.JPG", RandomPicture(80, 60, 7));
    good("spazio e città.bmp", RandomPicture(33, 21, 8));

    auto damaged = [&](const std::string& name, const std::string& bytes) {
        WriteBytes(pictures / name, bytes);
        c.pictures.push_back((pictures / name).string());
    };
    // Both files were written by the lambda just above. Reading them back gives the exact encoded
    // bytes that the truncated, huge and renamed copies are made from.
    const std::string smallBytes = ReadBytes(small);
    const std::string photoBytes = ReadBytes(photo);
    damaged("truncated.bmp", smallBytes.substr(0, 70));
    damaged("garbage.bmp", "BM this is no bitmap");
    damaged("empty.bmp", "");
    // The 54 bytes kept are the BMP file and info headers. Offsets 18 and 22 are the info header's
    // four-byte little-endian width and height, which the loop overwrites with the size the
    // comment names.
    std::string huge = smallBytes.substr(0, 54);
    for (int at : {18, 22}) {  // 60000 × 60000 declared, a few bytes given
        huge[size_t(at)] = char(0x60);
        huge[size_t(at + 1)] = char(0xEA);
        huge[size_t(at + 2)] = 0;
        huge[size_t(at + 3)] = 0;
    }
    // Only 64 filler bytes follow the header, far fewer than the declared size needs, so a reader
    // that trusts the header runs out of data.
    damaged("huge.bmp", huge + std::string(64, '\x7f'));
    damaged("truncated.jpg", photoBytes.substr(0, photoBytes.size() / 2));
    damaged("garbage.jpg", "\xFF\xD8\xFF\xE0 not a JPEG at all");
    damaged("picture.png", smallBytes);  // a good picture under a name the program refuses
    damaged("photo.jpeg", photoBytes);
    damaged("notes.txt", "words");
    // Three names that cannot be opened as files: a folder named like a picture, a file that was
    // never made, and a file inside a folder that does not exist.
    fs::create_directories(pictures / "folder.bmp");
    c.pictures.push_back((pictures / "folder.bmp").string());
    c.pictures.push_back((pictures / "missing.bmp").string());
    c.pictures.push_back((pictures / "nowhere" / "missing.jpg").string());

    // A few of the shared conformance and damaged files, read where they are.
    if (const fs::path shared = TestDataDir(); !shared.empty())
        for (const char* name :
             {"bmpsuite/g/pal8.bmp", "bmpsuite/g/rgb16-565.bmp", "bmpsuite/g/pal4rle.bmp",
              "bmpsuite/g/pal1.bmp", "bmpsuite/q/rgb32fakealpha.bmp", "bmpsuite/q/pal8rlecut.bmp",
              "bmpsuite/b/badrle.bmp", "bmpsuite/b/shortfile.bmp", "bmpsuite/b/badwidth.bmp",
              "jpeg/testorig.jpg", "jpeg/testimgari.jpg"})
            if (fs::is_regular_file(shared / name)) c.pictures.push_back((shared / name).string());

    // Pairs the name typed in the save dialog with the name the file ends up with. The random user
    // maps a typed answer to its written name through this list when it updates the caption it
    // expects.
    auto save = [&](const std::string& typed, const std::string& written) {
        c.pictureSaves.push_back({(saved / typed).string(), (saved / written).string()});
    };
    save("a.bmp", "a.bmp");
    save("b.jpg", "b.jpg");
    save("senza estensione", "senza estensione.bmp");
    save("MAIUSCOLO.BMP", "MAIUSCOLO.BMP");
    save("città.jpg", "città.jpg");
    save("refused.png", "refused.png");
    save("exists.bmp", "exists.bmp");
    // exists.bmp is written beforehand, so saving under that name meets a file that is already
    // there.
    SaveBmpFile(RandomPicture(5, 5, 9), (saved / "exists.bmp").string());
    save("nowhere/x.bmp", "nowhere/x.bmp");
    // A folder takes this save name, so writing a picture there cannot succeed.
    fs::create_directories(saved / "folder.bmp");
    save("folder.bmp", "folder.bmp");
    // What was saved may be opened again.
    for (const SaveName& s : c.pictureSaves) c.pictures.push_back(s.written);

    auto filter = [&](const std::string& name, const std::string& bytes) {
        WriteBytes(filters / name, bytes);
        c.filters.push_back((filters / name).string());
    };
    // Each good filter has three CRLF-ended lines, one formula per line. The later ones differ on
    // purpose: two lines, a division by zero, functions given awkward arguments, a very long first
    // formula, no lines, raw binary bytes, and bare line feeds.
    filter("negativo.fil", "255-R1\r\n255-G1\r\n255-B1\r\n");
    filter("grigio.fil", "(R1+G1+B1)/3\r\n(R1+G1+B1)/3\r\n(R1+G1+B1)/3\r\n");
    filter("identita.fil", "R1\r\nG1\r\nB1\r\n");
    filter("due-righe.fil", "255-R1\r\nG1\r\n");
    filter("divisione.fil", "R1/0\r\nG1\r\nB1\r\n");
    filter("radici.fil", "SQRT(R1-128)\r\nLN(G1)\r\nB1^0.5*16\r\n");
    std::string longFormula = "R1";
    for (int i = 0; i < 40; ++i) longFormula += "+SIN(" + std::to_string(i) + ")*0";
    filter("lungo.fil", longFormula + "\r\nG1\r\nABS(B1-255)\r\n");
    filter("vuoto.fil", "");
    filter("binario.fil", std::string("\x00\xff\r\n\x01\x02\x03\r\n", 8) + "\x80\x81\x82\r\n");
    filter("senza-a-capo.fil", "R1*2\nG1/2\nB1");
    // These three are only entries to load: a name without its extension, a file that does not
    // exist, and a folder made just below.
    c.filters.push_back((filters / "negativo").string());  // typed without its extension
    c.filters.push_back((filters / "assente.fil").string());
    c.filters.push_back((filters / "folder.fil").string());
    fs::create_directories(filters / "folder.fil");
    // Names to save filters under, one of them in a folder that does not exist. esiste.fil is
    // written first so that one save meets an existing file, and every name is then added to the
    // load list so a saved filter can be loaded back.
    for (const char* name : {"nuovo.fil", "senza estensione", "nowhere/x.fil"})
        c.filterSaves.push_back((savedFilters / name).string());
    WriteBytes(savedFilters / "esiste.fil", "R1\r\nG1\r\nB1\r\n");
    c.filterSaves.push_back((savedFilters / "esiste.fil").string());
    for (const std::string& s : c.filterSaves) c.filters.push_back(s);

    // Candidates for the command line's first parameter: two good pictures, a wide one, a damaged
    // one, a good file under a refused extension, a missing file and a folder.
    c.parameters = {small,
                    photo,
                    (pictures / "wide.bmp").string(),
                    (pictures / "garbage.bmp").string(),
                    (pictures / "picture.png").string(),
                    (pictures / "missing.bmp").string(),
                    (pictures / "folder.bmp").string()};
    return c;
}

}  // namespace lf::test
