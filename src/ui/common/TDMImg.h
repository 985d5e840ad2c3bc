#pragma once
// The image module: the icons other windows take by list and index. Drawn once at creation, so
// the program carries no image files. One instance lives from start-up to the end (DMImg()).

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace tcero {

class TDMImg {
public:
    TDMImg();
    ~TDMImg();
    TDMImg(const TDMImg&) = delete;
    TDMImg& operator=(const TDMImg&) = delete;

    /// 16 px icons; index 15 is the look-up (magnifier) of the generator window's look-up buttons.
    QList<QIcon> Img16x16;
    /// 26 px icons; index 0 is "generate", index 1 the printer of "Imprimir Erros", 2 "cancel", 3 "exit".
    QList<QIcon> ImgGeral26x26;
    /// The status icons of the status grid, by status code: 0 problems, 1 written, 2 being filled,
    /// 3 no records.
    QList<QPixmap> ImgStatus;
};

/// The image module created at start-up (created on first use when none was, e.g. in tests).
TDMImg& DMImg();

} // namespace tcero
