#pragma once
// The binder's command identifiers, each named once: the editor's tool
// bars, menus and accelerators send them, the view and its windows carry
// them out, and the viewer's context menu has its own. Some families are
// walked as ranges (the drawing tools, the page commands, the arrangement
// commands), so their numbers keep their order.

namespace folvane {

// Files, printing and the preview.
inline constexpr int kCmdNew = 57600;
inline constexpr int kCmdOpenMenu = 57601; // the open menu's button
inline constexpr int kCmdOpenLocal = 32888;
inline constexpr int kCmdImportOld = 32889; // an old binder's HTML folder
inline constexpr int kCmdOpenServer = 32941;
inline constexpr int kCmdSaveMenu = 57604; // the save menu's button
inline constexpr int kCmdSaveLocal = 32890;
inline constexpr int kCmdSaveServer = 32943;
inline constexpr int kCmdOverwrite = 32945;
inline constexpr int kCmdSavePictures = 32987;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdPreview = 32771;

// New objects. The shape bar's shapes, and the same shapes of the shape
// menu (kCmdShapeMenu...), which nothing shows.
inline constexpr int kCmdShapeMode = 32835;
inline constexpr int kCmdLine = 32818;
inline constexpr int kCmdArrow = 32819;
inline constexpr int kCmdDoubleArrow = 32820;
inline constexpr int kCmdRectangle = 32821;
inline constexpr int kCmdEllipse = 32822;
inline constexpr int kCmdRoundedRectangle = 32823;
inline constexpr int kCmdTriangle = 32824;
inline constexpr int kCmdQuadrilateral = 32825;
inline constexpr int kCmdBigArrow = 32826;
inline constexpr int kCmdBigDoubleArrow = 32827;
inline constexpr int kCmdEquilateralTriangle = 32957;
inline constexpr int kCmdRightTriangle = 32959;
inline constexpr int kCmdRightIsoscelesTriangle = 32958;
inline constexpr int kCmdShapeMenuLine = 32892;
inline constexpr int kCmdShapeMenuRectangle = 32893;
inline constexpr int kCmdShapeMenuArrow = 32894;
inline constexpr int kCmdShapeMenuDoubleArrow = 32895;
inline constexpr int kCmdShapeMenuEllipse = 32896;
inline constexpr int kCmdShapeMenuRoundedRectangle = 32897;
inline constexpr int kCmdShapeMenuTriangle = 32898;
inline constexpr int kCmdShapeMenuQuadrilateral = 32899;
inline constexpr int kCmdShapeMenuBigArrow = 32900;
inline constexpr int kCmdShapeMenuBigDoubleArrow = 32901;
inline constexpr int kCmdShapeMenuEquilateralTriangle = 32950;
inline constexpr int kCmdShapeMenuRightTriangle = 32951;
inline constexpr int kCmdShapeMenuRightIsoscelesTriangle = 32952;
inline constexpr int kCmdTextFrame = 32773;
inline constexpr int kCmdDrawFrame = 32774;
inline constexpr int kCmdPictureFile = 32775;
inline constexpr int kCmdScreenCapture = 32776;
inline constexpr int kCmdPeelSeal = 32777;
inline constexpr int kCmdStickyNote = 32778;
inline constexpr int kCmdQuestionPanel = 32876;

// Formatting text frames (and old-format text).
inline constexpr int kCmdItalic = 32789;
inline constexpr int kCmdBold = 32790;
inline constexpr int kCmdUnderline = 32791;
inline constexpr int kCmdStrikeout = 32792;
inline constexpr int kCmdAlignLeft = 32793; // centre and right follow
inline constexpr int kCmdAlignCentre = 32794;
inline constexpr int kCmdAlignRight = 32795;
inline constexpr int kCmdFontSize = 32796;
inline constexpr int kCmdFontFace = 32797;
inline constexpr int kCmdTextColour = 32798;
inline constexpr int kCmdTextBackground = 32799; // the frame and background
inline constexpr int kCmdVertical = 32810;
inline constexpr int kCmdLineSpacingWider = 32976;
inline constexpr int kCmdLineSpacingNarrower = 32977;
// Peel seals.
inline constexpr int kCmdSealItalic = 32811;
inline constexpr int kCmdSealBold = 32812;
inline constexpr int kCmdSealUnderline = 32813;
inline constexpr int kCmdSealStrikeout = 32814;
inline constexpr int kCmdSealFontSize = 32815;
inline constexpr int kCmdSealFontFace = 32816;
inline constexpr int kCmdSealColours = 32817; // the frame and background
inline constexpr int kCmdSealTextColour = 32909;
// Sticky notes.
inline constexpr int kCmdStickyNoteItalic = 32842;
inline constexpr int kCmdStickyNoteBold = 32843;
inline constexpr int kCmdStickyNoteUnderline = 32844;
inline constexpr int kCmdStickyNoteStrikeout = 32845;
inline constexpr int kCmdStickyNoteFontSize = 32847;
inline constexpr int kCmdStickyNoteFontFace = 32848;
inline constexpr int kCmdStickyNoteColours = 32849; // the frame and background
inline constexpr int kCmdStickyNoteKind = 32850;
inline constexpr int kCmdStickyNoteAlignLeft = 32851; // centre and right follow
inline constexpr int kCmdStickyNoteAlignCentre = 32852;
inline constexpr int kCmdStickyNoteAlignRight = 32853;
inline constexpr int kCmdStickyNoteTextColour = 32910;
// Question panels.
inline constexpr int kCmdQuestionColours = 32877;
inline constexpr int kCmdQuestionFontSize = 32878;
inline constexpr int kCmdQuestionFontFace = 32879;
inline constexpr int kCmdQuestionProperties = 32880;
inline constexpr int kCmdQuestionItalic = 32881;
inline constexpr int kCmdQuestionBold = 32882;
inline constexpr int kCmdQuestionUnderline = 32883;
inline constexpr int kCmdQuestionStrikeout = 32884;
// Shapes and picture frames.
inline constexpr int kCmdShapeProperties = 32834;
inline constexpr int kCmdPictureColours = 32867;
// The size menu, by points, and the face menu.
inline constexpr int kCmdSize12 = 32914;
inline constexpr int kCmdSize18 = 32915;
inline constexpr int kCmdSize24 = 32916;
inline constexpr int kCmdSize48 = 32917;
inline constexpr int kCmdSize72 = 32930;
inline constexpr int kCmdFaceGothic = 32920;
inline constexpr int kCmdFaceMincho = 32926;
inline constexpr int kCmdFacePGothic = 32927;
inline constexpr int kCmdFacePMincho = 32928;

// Arranging: turning and mirroring, then the stacking order.
inline constexpr int kCmdFreeRotation = 32829;
inline constexpr int kCmdRotateRight = 32830;
inline constexpr int kCmdRotateLeft = 32831;
inline constexpr int kCmdFlipVertical = 32832;
inline constexpr int kCmdFlipHorizontal = 32833;
inline constexpr int kCmdUndoRotation = 32836;
inline constexpr int kCmdForward = 32837;
inline constexpr int kCmdBackward = 32838;
inline constexpr int kCmdToFront = 32839;
inline constexpr int kCmdToBack = 32840;

// The picture bar's drawing tools and pen.
inline constexpr int kCmdToolPencil = 32857;
inline constexpr int kCmdToolLine = 32858;
inline constexpr int kCmdToolArrow = 32859;
inline constexpr int kCmdToolEraser = 32860;
inline constexpr int kCmdToolFill = 32861;
inline constexpr int kCmdToolDropper = 32862;
inline constexpr int kCmdUndoStroke = 32863;
inline constexpr int kCmdRedoStroke = 32864;
inline constexpr int kCmdLineWidth = 32865;
inline constexpr int kCmdLineColour = 32866;

// Pages.
inline constexpr int kCmdPageSize = 32772;
inline constexpr int kCmdInsertPage = 32779;
inline constexpr int kCmdDeletePage = 32780;
inline constexpr int kCmdClearPage = 32781;
inline constexpr int kCmdPageUp = 32782;
inline constexpr int kCmdPageDown = 32783;
inline constexpr int kCmdInsertPlainPage = 32905;
inline constexpr int kCmdCopyPage = 32948;
inline constexpr int kCmdQuestionMenu = 32891; // the menu of the two below
inline constexpr int kCmdQuestionPage = 32922;
inline constexpr int kCmdSealedQuestionPage = 32907;

// The object clipboard and the frame's keys.
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdUndo = 57643;
inline constexpr int kCmdRedo = 57644;
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPreviousPane = 57681;

// The page list's menu.
inline constexpr int kCmdPageListCopy = 32994;
inline constexpr int kCmdPageListPaste = 32993;
inline constexpr int kCmdPageName = 32874;

// The page edit window's object menu, in its order.
inline constexpr int kCmdObjectCopy = 32871;
inline constexpr int kCmdObjectPaste = 32872;
inline constexpr int kCmdObjectDelete = 32809;
inline constexpr int kCmdAddLink = 32803;
inline constexpr int kCmdRemoveLink = 32934;
inline constexpr int kCmdAddFile = 32923;
inline constexpr int kCmdRemoveFile = 32935;
inline constexpr int kCmdAddSound = 32887;
inline constexpr int kCmdRemoveSound = 32936;
inline constexpr int kCmdGroup = 32902;
inline constexpr int kCmdUngroup = 32904;
inline constexpr int kCmdObjectForward = 32805;
inline constexpr int kCmdObjectBackward = 32806;
inline constexpr int kCmdObjectToFront = 32807;
inline constexpr int kCmdObjectToBack = 32808;
inline constexpr int kCmdUnlock = 32800;
inline constexpr int kCmdMoveLock = 32801;
inline constexpr int kCmdFullLock = 32802;

// The viewer canvas's context menu: the pen colours, the page turns, the
// pen, judging and clearing, and full screen.
inline constexpr int kCmdViewerRed = 32979;
inline constexpr int kCmdViewerYellow = 32980;
inline constexpr int kCmdViewerGreen = 32981;
inline constexpr int kCmdViewerBlue = 32983;
inline constexpr int kCmdViewerFirst = 33000;
inline constexpr int kCmdViewerPrevious = 33001;
inline constexpr int kCmdViewerNext = 33002;
inline constexpr int kCmdViewerPen = 33003;
inline constexpr int kCmdViewerJudge = 33004;
inline constexpr int kCmdViewerClear = 33006;
inline constexpr int kCmdViewerRestoreSeals = 33008;
inline constexpr int kCmdViewerFullScreen = 32989;

} // namespace folvane
