#include "outside/school-scripts/demo_school.h"

#include "outside/school-scripts/school_scripts_server.h"
#include "platform/text.h"

namespace outside {

void PutDemoSchool(SchoolServer& server) {
    server.PutFile("dx/1/typ/school/お知らせ.txt", "今週の連絡です。\n");
    server.PutFile("dx/1/typ/school/行事予定/運動会.txt", "10月12日 運動会\n");
    server.PutFile("dx/1/typ/school/学習プリント/計算ドリル.pdf", std::string(5200, 'x'));
    server.PutFile("dx/1/typ/school/学習プリント/漢字プリント.doc", std::string(14000, 'y'));
    server.PutFile("dx/1/typ/school/校歌.mp3", std::string(48000, 'z'));
    server.PutFile("dx/1/typ/teacher/授業計画.xls", std::string(2300, 'p'));
    server.PutFile("dx/1/typ/teacher/職員会議/議事録.txt", "議事録\n");
    server.PutFile("dx/1/usr/teacher/メモ.txt", "買い物: 画用紙\n");
    server.MakeFolder("dx/1/usr/teacher/教材作り");
    server.PutFile("dx/1/usr/pupil/しゅくだい.txt", "さんすう 12ページ\n");
    server.MakeFolder("dx/1/usr/pupil/絵日記");
    server.PutFile("dx/1/usr/s0202/かんさつ日記.txt", "あさがおが さきました。\n");
    // The binder boxes: the teacher's, the class's and each pupil's of the
    // directory (school 1 in the scripts' database).
    server.MakeFolder("sys/1/usr/teacher/folvane");
    server.MakeFolder("sys/1/typ/school/3/2/folvane");
    server.MakeFolder("sys/1/usr/pupil/folvane");
    server.MakeFolder("sys/1/usr/s0202/folvane");
    // The resource-room script lists only a location that exists.
    server.MakeFolder("pub/1/typ/school");
}

std::map<std::string, std::string> DemoStartValues(const SchoolServer& server, bool pupil) {
    const std::string host = "http://" + server.HostPort();
    // The scripts are asked with the login; the server knows one password
    // per user.
    const char* password = pupil ? SchoolServer::kPupilPassword : SchoolServer::kTeacherPassword;
    return {
        {"ServerURL", host},
        {"CgiURL", "dr=" + SchoolScriptUrl(server, SchoolScript::ResourceRoom) +
                       ",user=" + SchoolScriptUrl(server, SchoolScript::UserDirectory) +
                       ",retrv=" + SchoolScriptUrl(server, SchoolScript::Retrieve) +
                       ",home=" + SchoolScriptUrl(server, SchoolScript::HomeFolder) +
                       ",study=" + SchoolScriptUrl(server, SchoolScript::Study)},
        {"SchoolName", platform::sjis("ヴァルト市立みどり小学校")},
        {"UserType", pupil ? "2" : "1"},
        {"UserName", platform::sjis(pupil ? "佐藤 さくら" : "山田 太郎")},
        {"LoginID", pupil ? SchoolServer::kPupil : SchoolServer::kTeacher},
        {"LoginPass", password},
        {"Grade", "3"},
        {"ClassID", "2"},
        {"AuthID", pupil ? SchoolServer::kPupil : SchoolServer::kTeacher},
        {"AuthPass", password},
        {"SchoolID", "1"},
        {"ServerType", "0"},
        {"GroupID", "0"},
        {"Mode", "0"},
        {"UserID", pupil ? "S0001" : "T0001"},
        // The assignment the home folder is kept for: the Home button and node.
        {"KadaiID", "1"},
    };
}

} // namespace outside
